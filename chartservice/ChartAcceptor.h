#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <cstddef>
#include <memory>

#include "chartservice/ConnectionSlots.h"
#include "chartservice/RequestLimits.h"

namespace chartservice {

// Takes the connections on a listening socket for as long as its event loop runs, each handed
// to a ChartConnection of its own with the time of its accept. With as many connections open
// as it may hold, it leaves the rest in the backlog and takes the next when one goes. Should
// accepting fail all the same for want of descriptors (or memory), it tries again 100 ms
// later.
class ChartAcceptor {
  public:
    // Takes and owns `listener`, a listening, non-blocking socket, whose connections are served
    // on `loop`, their answers drawn on `drawing`. Throws boost::system::system_error when the
    // event loop cannot watch it.
    ChartAcceptor(boost::asio::io_context& loop, int listener, const RequestLimits& limits,
                  boost::asio::any_io_executor drawing);
    // Its connections may outlive it; none of them comes back to it.
    ~ChartAcceptor();
    ChartAcceptor(const ChartAcceptor&) = delete;
    ChartAcceptor& operator=(const ChartAcceptor&) = delete;

    // Starts taking connections, at most `maxConnections` open at once; the loop's workers
    // then run the rest.
    void Start(std::size_t maxConnections);

  private:
    void AcceptNext();
    void OnAccepted(const boost::system::error_code& error, boost::asio::ip::tcp::socket socket);
    void Serve(boost::asio::ip::tcp::socket socket);

    boost::asio::io_context& loop_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer retry_;
    RequestLimits limits_;
    boost::asio::any_io_executor drawing_;
    std::shared_ptr<ConnectionSlots> slots_;
};

}  // namespace chartservice
