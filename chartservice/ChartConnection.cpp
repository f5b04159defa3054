#include "chartservice/ChartConnection.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "chartservice/RequestAnswer.h"

namespace chartservice {
namespace {

namespace asio = boost::asio;

// How long what the peer still sends after its answer is read before the socket closes.
constexpr std::chrono::milliseconds kLinger{250};
// The first read's room: a palette's request fits; a longer block doubles it as it comes.
constexpr std::size_t kFirstRead = 512;
// A request comes in a read or two. A block that still trickles in after this many reads, each
// short of the room it had, is read once every kReadPace: its bytes wait in the socket and come
// in one read, so a peer that sends a byte a segment as fast as it can costs a read per pace,
// not a wake-up and a read per byte.
constexpr unsigned kEagerReads = 4;
constexpr std::chrono::milliseconds kReadPace{50};
constexpr int kPacedReceiveBuffer = 4096;

}  // namespace

ChartConnection::ChartConnection(asio::ip::tcp::socket socket, const RequestLimits& limits,
                                 std::shared_ptr<ConnectionSlots> slots,
                                 asio::any_io_executor drawing)
    : slots_(std::move(slots)),
      drawing_(std::move(drawing)),
      socket_(std::move(socket)),
      timer_(socket_.get_executor()),
      pace_(socket_.get_executor()),
      limits_(limits),
      scanner_(limits),
      // One byte past the block limit is enough to know that a block is too long.
      received_(limits.headerBlockBytes + 1) {}

// The socket is closed first, so that the slot's descriptor is free again when it goes back.
ChartConnection::~ChartConnection() {
    boost::system::error_code ignored;
    socket_.close(ignored);
    slots_->Release();
}

void ChartConnection::Start(Clock::time_point accepted) {
    Arm(accepted + limits_.deadline);
    ReadRequest();
}

std::size_t ChartConnection::Room() const {
    return std::min(received_.max_size() - received_.size(),
                    std::max(kFirstRead, received_.size()));
}

void ChartConnection::ReadRequest() {
    room_ = Room();
    socket_.async_read_some(
        received_.prepare(room_),
        [self = shared_from_this()](const boost::system::error_code& error, std::size_t received) {
            self->OnRequestBytes(error, received);
        });
}

void ChartConnection::OnRequestBytes(const boost::system::error_code& error, std::size_t received) {
    // A read cut short by the deadline, whose 408 is already on its way.
    if (phase_ != Phase::Receiving) return;
    if (error) {
        Close();
        return;
    }
    TakeRequestBytes(received);
}

void ChartConnection::TakeRequestBytes(std::size_t received) {
    received_.commit(received);
    auto bytes = static_cast<const char*>(received_.cdata().data());
    std::string_view all(bytes, received_.size());
    switch (scanner_.Scan(all)) {
        case HeaderBlockVerdict::Incomplete:
            ReadOn(received);
            return;
        case HeaderBlockVerdict::Complete:
            Draw(std::string(all.substr(0, scanner_.BlockSize())));
            return;
        case HeaderBlockVerdict::LineTooLong:
            Answer(Refusal(414));
            return;
        case HeaderBlockVerdict::HeadersTooLong:
            Answer(Refusal(431));
            return;
    }
}

// A read that filled its room leaves more to read at once.
void ChartConnection::ReadOn(std::size_t received) {
    bool filled = received == room_;
    if (!paced_ && (filled || ++reads_ < kEagerReads)) {
        ReadRequest();
    } else if (filled) {
        ReadWhatCame();
    } else {
        ReadLater();
    }
}

// From now on the connection's bytes are read when the pace says, not when they come, and its
// receive buffer is small: once it is full the window shuts, the sender's kernel holds and joins
// the bytes that follow, and each tick reads what is there in one go.
void ChartConnection::ReadLater() {
    if (!paced_) {
        paced_ = true;
        boost::system::error_code ignored;
        socket_.non_blocking(true, ignored);
        socket_.set_option(asio::socket_base::receive_buffer_size(kPacedReceiveBuffer), ignored);
    }
    pace_.expires_after(kReadPace);
    pace_.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
        if (!error && self->phase_ == Phase::Receiving) self->ReadWhatCame();
    });
}

void ChartConnection::ReadWhatCame() {
    room_ = Room();
    boost::system::error_code error;
    std::size_t received = socket_.read_some(received_.prepare(room_), error);
    if (error == asio::error::would_block) {
        ReadLater();
    } else if (error) {
        Close();
    } else {
        TakeRequestBytes(received);
    }
}

// The answer is drawn on a worker and written from this connection's own loop.
void ChartConnection::Draw(std::string block) {
    phase_ = Phase::Drawing;
    Arm(Clock::now() + limits_.deadline);
    asio::post(drawing_, [self = shared_from_this(), block = std::move(block)] {
        HttpAnswer answer = AnswerRequest(block);
        asio::post(self->socket_.get_executor(), [self, answer = std::move(answer)]() mutable {
            self->OnDrawn(std::move(answer));
        });
    });
}

void ChartConnection::OnDrawn(HttpAnswer answer) {
    // Drawn too late: the connection has gone.
    if (phase_ != Phase::Drawing) return;
    Answer(std::move(answer));
}

void ChartConnection::Answer(HttpAnswer answer) {
    phase_ = Phase::Answering;
    answer_ = std::move(answer);
    Arm(Clock::now() + limits_.deadline);
    std::array<asio::const_buffer, 2> bytes{asio::buffer(answer_.head), asio::buffer(answer_.body)};
    asio::async_write(socket_, bytes,
                      [self = shared_from_this()](const boost::system::error_code& error,
                                                  std::size_t) { self->OnAnswered(error); });
}

void ChartConnection::OnAnswered(const boost::system::error_code& error) {
    if (phase_ != Phase::Answering) return;
    if (error) {
        Close();
        return;
    }
    Linger();
}

void ChartConnection::Linger() {
    phase_ = Phase::Lingering;
    answer_ = {};
    boost::system::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    Arm(Clock::now() + kLinger);
    received_.clear();
    DrainMore();
}

void ChartConnection::DrainMore() {
    // The request's room is reused; never none, or the read would end at once, again and again.
    std::size_t room = std::max(received_.capacity(), kFirstRead);
    socket_.async_read_some(received_.prepare(room),
                            [self = shared_from_this()](const boost::system::error_code& error,
                                                        std::size_t) { self->OnDrained(error); });
}

void ChartConnection::OnDrained(const boost::system::error_code& error) {
    if (phase_ != Phase::Lingering) return;
    if (error) {
        // The peer has closed its side too (or is gone): nothing is left unread.
        Close();
        return;
    }
    DrainMore();
}

void ChartConnection::Arm(Clock::time_point expiry) {
    unsigned generation = ++timerGeneration_;
    timer_.expires_at(expiry);
    timer_.async_wait(
        [self = shared_from_this(), generation](const boost::system::error_code& error) {
            self->OnExpired(error, generation);
        });
}

// A wait that was replaced may still come here with success, its expiry having passed just
// before it was replaced; only the live one counts.
void ChartConnection::OnExpired(const boost::system::error_code& error, unsigned generation) {
    if (error || generation != timerGeneration_) return;
    switch (phase_) {
        case Phase::Receiving: {
            boost::system::error_code ignored;
            socket_.cancel(ignored);
            Answer(Refusal(408));
            return;
        }
        case Phase::Drawing:
        case Phase::Answering:
        case Phase::Lingering:
            Close();
            return;
        case Phase::Closed:
            return;
    }
}

void ChartConnection::Close() {
    phase_ = Phase::Closed;
    boost::system::error_code ignored;
    socket_.close(ignored);
    timer_.cancel();
    pace_.cancel();
}

}  // namespace chartservice
