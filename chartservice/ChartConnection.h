#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>

#include <chrono>
#include <memory>
#include <string>

#include "chartservice/ConnectionSlots.h"
#include "chartservice/HeaderBlockScanner.h"
#include "chartservice/HttpAnswer.h"
#include "chartservice/RequestLimits.h"

namespace chartservice {

// One accepted connection, from its first byte to its close; it owns itself through the
// handlers it has pending, and goes when the last of them has run. Its socket and timers belong
// to an event loop run by one thread, so its handlers never run at once; only the drawing of
// its answer goes to another loop, the workers'.
//
// Its header block must be whole within the deadline counted from the accept; then it is
// answered (AnswerRequest, on a worker), a block that breaks the limits is refused as soon as it
// does, and one that is late gets 408. A block that keeps trickling in is read at a pace, so
// that its cost depends on the time it takes, not on how its bytes are cut. The drawing and
// then the answer's write each have as long again as the deadline; then the sending side is
// shut and what the peer still sends is read and dropped for a while, so the close does not
// reset the connection and destroy the answer before the peer has read it. A peer that ends its
// side before its block is whole is closed without a word.
class ChartConnection : public std::enable_shared_from_this<ChartConnection> {
  public:
    using Clock = std::chrono::steady_clock;

    // Holds one of the slots until it goes; answers are drawn on `drawing`.
    ChartConnection(boost::asio::ip::tcp::socket socket, const RequestLimits& limits,
                    std::shared_ptr<ConnectionSlots> slots, boost::asio::any_io_executor drawing);
    ~ChartConnection();
    ChartConnection(const ChartConnection&) = delete;
    ChartConnection& operator=(const ChartConnection&) = delete;

    // Starts the deadline, counted from `accepted`, and the reading.
    void Start(Clock::time_point accepted);

  private:
    enum class Phase { Receiving, Drawing, Answering, Lingering, Closed };

    // The room for the next read: twice what has come, up to one byte past the block limit.
    std::size_t Room() const;
    void ReadRequest();
    void OnRequestBytes(const boost::system::error_code& error, std::size_t received);
    void TakeRequestBytes(std::size_t received);
    void ReadOn(std::size_t received);
    void ReadLater();
    void ReadWhatCame();
    void Draw(std::string block);
    void OnDrawn(HttpAnswer answer);
    void Answer(HttpAnswer answer);
    void OnAnswered(const boost::system::error_code& error);
    void Linger();
    void DrainMore();
    void OnDrained(const boost::system::error_code& error);
    void Arm(Clock::time_point expiry);
    void OnExpired(const boost::system::error_code& error, unsigned generation);
    void Close();

    std::shared_ptr<ConnectionSlots> slots_;
    boost::asio::any_io_executor drawing_;
    boost::asio::ip::tcp::socket socket_;
    boost::asio::steady_timer timer_;
    boost::asio::steady_timer pace_;
    RequestLimits limits_;
    HeaderBlockScanner scanner_;
    boost::beast::flat_buffer received_;
    std::size_t room_ = 0;  // of the read under way
    unsigned reads_ = 0;
    bool paced_ = false;
    HttpAnswer answer_;
    Phase phase_ = Phase::Receiving;
    unsigned timerGeneration_ = 0;  // which arming of the timer is the live one
};

}  // namespace chartservice
