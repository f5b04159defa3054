#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "framework/text/TextFunctions.h"

// The eight bytes that every PNG file begins with.
inline constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};

// The first look at a chart answer: true for status 200 and a body that is not empty, begins
// with the PNG signature (`bodyStart`: the body's first bytes, at least as many as the
// signature has when the body has them) and, when the answer gives a Content-Length, holds
// exactly that many bytes. An error page, a chunked body, any other body or an image cut short
// of its announced length is not. Whether the body is a whole image its chunks tell
// (fw::CheckPngFile), which DownQR asks next.
bool IsWholeImageAnswer(int status, std::int64_t bodyBytes,
                        const std::optional<fw::String>& contentLength, std::string_view bodyStart);
