/*
 * Maps each HTTPError to one fixed sentence and lets an output stream print an error as that
 * sentence. The sentences are string literals, so the pointer ToText gives back stays valid for
 * the whole run and is never freed by the caller.
 */
#include "framework/net/HTTPError.h"

namespace fw {

// The switch names every enumerator and returns from each one.
const char* ToText(HTTPError error) {
    switch (error) {
        case HTTPError::None:
            return "no error";
        case HTTPError::BadAddress:
            return "the address names no host, or a port beyond 65535";
        case HTTPError::UnsafeAddress:
            return "the address holds a space or a control byte";
        case HTTPError::NoFile:
            return "no file was given";
        case HTTPError::FileNotUsable:
            return "the file is a folder, or cannot be created and opened for writing";
        case HTTPError::NameNotResolved:
            return "the host name could not be resolved";
        case HTTPError::NameTimedOut:
            return "the host name was not resolved before the deadline";
        case HTTPError::ConnectFailed:
            return "no address of the host accepted the connection";
        case HTTPError::ConnectTimedOut:
            return "the connection did not come up before the deadline";
        case HTTPError::AnswerTimedOut:
            return "the connection did not end before the deadline";
        case HTTPError::HeaderBlockUnfinished:
            return "the connection ended inside the header block";
        case HTTPError::HeaderBlockTooLarge:
            return "the header block grew past its limit without ending";
        case HTTPError::FileWriteFailed:
            return "a write to the file failed";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "unknown error";
}

std::ostream& operator<<(std::ostream& out, HTTPError error) { return out << ToText(error); }

}  // namespace fw
