#pragma once

#include <string>
#include <string_view>

#include <libxml/xmlwriter.h>

#include "standinhost/XmlErrors.h"

namespace standinhost {

// Writes a document.svg through libxml2's text writer, straight to a file descriptor, in the
// stand-in's layout (see DocumentHead and DocumentBody): every attribute value escaped as XML
// text. The caller may write to the descriptor itself between Head and Image, after Flush.
// libxml2's own messages never reach standard error.
class SvgWriter {
  public:
    struct Image {
        std::string x, y, width, height;
        std::string path, xValue, yValue;  // as given; escaped or cleaned here for XML
    };

    explicit SvgWriter(int fd);
    ~SvgWriter();
    SvgWriter(const SvgWriter&) = delete;
    SvgWriter& operator=(const SvgWriter&) = delete;

    // Each false once anything written so far has failed.
    bool Head(const std::string& width, const std::string& height);
    // Starts the image element, up to the start of its base64 data; the data follows
    // through Data, then EndImage.
    bool StartImage(const Image& image);
    bool Data(std::string_view base64);
    bool EndImage();
    // Closes the root and writes out what is buffered.
    bool End();
    bool Flush();

    bool Failed() const { return failed_; }
    // Why writing failed, once it has: the system's reason when a write to the file failed,
    // else libxml2's first message.
    std::string Reason() const;

  private:
    static int Write(void* self, const char* bytes, int length);
    bool Check(int result);

    XmlErrors errors_;  // first, so that it outlives the writer's last flush
    int fd_;
    int writeError_ = 0;
    xmlTextWriterPtr writer_;
    bool failed_ = false;
};

}  // namespace standinhost
