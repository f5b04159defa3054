#pragma once

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ScriptedServer.h"
#include "support/TinyPng.h"

// A whole answer with status 200 as a chart server might send it, and whether its body is
// a PNG image that may be handed to the host.
struct ImageAnswerCase {
    const char* name;
    std::string answer;
    bool isImage;
};

inline void PrintTo(const ImageAnswerCase& row, std::ostream* os) { *os << row.name; }

// `body` in one chunk of the chunked transfer coding, with the last chunk after it.
inline std::string Chunked(const std::string& body) {
    std::ostringstream size;
    size << std::hex << body.size();
    return size.str() + "\r\n" + body + "\r\n0\r\n\r\n";
}

// Bodies that are not whole images, with or without a length that matches what the answer
// announces, and whole PNGs beside them.
inline std::string WithLength(const std::string& body) {
    return "Content-Length: " + std::to_string(body.size());
}

inline std::vector<ImageAnswerCase> ImageAnswerCases() {
    using vemo_test::Answer;
    const std::string png = vemo_test::TinyPng::Make(8, 8);
    const std::string html = "<!DOCTYPE html><p>no chart today</p>";
    const std::string cut = png.substr(0, png.size() / 2);
    std::string changed = png;
    changed[45] = static_cast<char>(changed[45] ^ 0x5A);  // inside the image data
    const std::string zeros = png.substr(0, 8) + std::string(100 * 1024, '\0');
    const std::string noImageData = png.substr(0, 33) + png.substr(png.size() - 12);
    return {
        {"ChunkedPng", Answer("200 OK", {"Transfer-Encoding: chunked"}, Chunked(png)), false},
        {"HtmlPage",
         Answer("200 OK",
                {"Content-Type: text/html", "Content-Length: " + std::to_string(html.size())},
                html),
         false},
        {"CutInsideItsSignature", Answer("200 OK", {"Content-Length: 4"}, png.substr(0, 4)), false},
        {"CutInsideItsSignatureWithoutLength", Answer("200 OK", {}, png.substr(0, 7)), false},
        {"RealPng",
         Answer("200 OK",
                {"Content-Type: image/png", "Content-Length: " + std::to_string(png.size())}, png),
         true},
        {"RealPngWithoutLength", Answer("200 OK", {}, png), true},
        {"RealPngWithBytesAfterIend",
         Answer("200 OK", {WithLength(png + "trailer")}, png + "trailer"), true},
        {"CutInsideAChunkWithoutLength", Answer("200 OK", {}, cut), false},
        {"CutInsideAChunkWithItsLength", Answer("200 OK", {WithLength(cut)}, cut), false},
        {"CutBeforeIendWithoutLength", Answer("200 OK", {}, png.substr(0, png.size() - 12)), false},
        {"BadCrc", Answer("200 OK", {WithLength(changed)}, changed), false},
        {"SignatureThenZeros", Answer("200 OK", {}, zeros), false},
        {"NoImageData", Answer("200 OK", {WithLength(noImageData)}, noImageData), false},
    };
}
