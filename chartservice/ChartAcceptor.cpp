#include "chartservice/ChartAcceptor.h"

#include <sys/socket.h>
#include <boost/asio/post.hpp>

#include <exception>
#include <memory>

#include "chartservice/ChartConnection.h"

namespace chartservice {
namespace {

namespace asio = boost::asio;
using boost::asio::ip::tcp;

constexpr std::chrono::milliseconds kAcceptRetry{100};

tcp ProtocolOf(int listener) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    return address.ss_family == AF_INET6 ? tcp::v6() : tcp::v4();
}

// Failures of one connection on its way in: the next one is taken at once. Any other (no
// descriptor, no memory) would come again at once, so the next try waits.
bool ConcernsOneConnection(const boost::system::error_code& error) {
    using boost::system::errc::errc_t;
    return error == errc_t::connection_aborted || error == errc_t::protocol_error ||
           error == errc_t::interrupted || error == errc_t::operation_would_block ||
           error == errc_t::resource_unavailable_try_again;
}

}  // namespace

ChartAcceptor::ChartAcceptor(asio::io_context& loop, int listener, const RequestLimits& limits,
                             asio::any_io_executor drawing)
    : loop_(loop), acceptor_(loop), retry_(loop), limits_(limits), drawing_(std::move(drawing)) {
    tcp protocol = ProtocolOf(listener);
    acceptor_.assign(protocol, listener);
}

ChartAcceptor::~ChartAcceptor() {
    if (slots_) slots_->StopWaiting();
}

void ChartAcceptor::Start(std::size_t maxConnections) {
    slots_ = std::make_shared<ConnectionSlots>(maxConnections);
    AcceptNext();
}

// A slot is taken before the connection, so that it has its descriptor.
void ChartAcceptor::AcceptNext() {
    if (!slots_->TakeOrWait([this] { asio::post(loop_, [this] { AcceptNext(); }); })) return;
    acceptor_.async_accept([this](const boost::system::error_code& error, tcp::socket socket) {
        OnAccepted(error, std::move(socket));
    });
}

void ChartAcceptor::OnAccepted(const boost::system::error_code& error, tcp::socket socket) {
    if (error) slots_->Release();
    if (error == asio::error::operation_aborted) return;
    if (!error) Serve(std::move(socket));
    if (!error || ConcernsOneConnection(error)) {
        AcceptNext();
        return;
    }
    retry_.expires_after(kAcceptRetry);
    retry_.async_wait([this](const boost::system::error_code& waited) {
        if (!waited) AcceptNext();
    });
}

// Out of memory for this one, it is closed, and the next is taken.
void ChartAcceptor::Serve(tcp::socket socket) {
    std::shared_ptr<ChartConnection> connection;
    try {
        connection =
            std::make_shared<ChartConnection>(std::move(socket), limits_, slots_, drawing_);
    } catch (const std::exception&) {
        slots_->Release();
        return;
    }
    try {
        connection->Start(ChartConnection::Clock::now());
    } catch (const std::exception&) {
        // Its slot goes back with it.
    }
}

}  // namespace chartservice
