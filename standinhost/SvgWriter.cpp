/*
 * Sends libxml2's text writer output through Write to the descriptor, with OutputFile::WriteAll.
 * Each step passes libxml2's result through Check, which latches failed_ on the first negative
 * result. After that, every step returns false without writing. Reason prefers the first system
 * error seen by Write over libxml2's first collected message.
 */
#include "standinhost/SvgWriter.h"

#include <cerrno>
#include <cstring>

#include "standinhost/DocumentBody.h"
#include "standinhost/DocumentHead.h"
#include "standinhost/EscapedText.h"
#include "standinhost/OutputFile.h"
#include "standinhost/XmlText.h"

namespace standinhost {

namespace {

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

}  // namespace

// errors_ is declared before writer_, so libxml2's handlers are already redirected while the
// writer is created. A writer that could not be created counts as failed from the start.
SvgWriter::SvgWriter(int fd)
    : fd_(fd),
      writer_(xmlNewTextWriter(xmlOutputBufferCreateIO(Write, nullptr, this, nullptr))),
      failed_(!writer_) {}

SvgWriter::~SvgWriter() {
    if (writer_) xmlFreeTextWriter(writer_);
}

// Returning -1 tells libxml2 the write failed, and libxml2 then reports a negative result that
// Check latches.
int SvgWriter::Write(void* self, const char* bytes, int length) {
    auto& writer = *static_cast<SvgWriter*>(self);
    if (OutputFile::WriteAll(writer.fd_,
                             std::string_view(bytes, static_cast<std::size_t>(length)))) {
        return length;
    }
    // Only the first errno is kept, so a later failure cannot replace the cause.
    if (writer.writeError_ == 0) writer.writeError_ = errno;
    return -1;
}

std::string SvgWriter::Reason() const {
    if (writeError_ != 0) return std::strerror(writeError_);
    const std::string message = errors_.First();
    return message.empty() ? "libxml2 gave no reason" : EscapedText::Escape(message);
}

bool SvgWriter::Check(int result) {
    if (result < 0) failed_ = true;
    return !failed_;
}

bool SvgWriter::Head(const std::string& width, const std::string& height) {
    const std::string head = DocumentHead::Declaration() + DocumentHead::StartTag(width, height);
    // The declaration and start tag go out raw, exactly as DocumentHead builds them, so the writer
    // never opens the root element itself.
    return !failed_ && Check(xmlTextWriterWriteRaw(writer_, X(head.c_str())));
}

bool SvgWriter::StartImage(const Image& image) {
    if (failed_ || !Check(xmlTextWriterStartElement(writer_, X("image")))) return false;
    const std::pair<const char*, std::string> attributes[] = {
        {"x", image.x},
        {"y", image.y},
        {"width", image.width},
        {"height", image.height},
        {"data-path", EscapedText::Escape(image.path)},
        {"data-x", XmlText::Clean(image.xValue)},
        {"data-y", XmlText::Clean(image.yValue)},
    };
    for (const auto& [name, value] : attributes) {
        if (!Check(xmlTextWriterWriteAttribute(writer_, X(name), X(value.c_str())))) return false;
    }
    // href is left open after its data prefix, so Data can append the base64 raw until EndImage
    // closes it.
    return Check(xmlTextWriterStartAttribute(writer_, X("href"))) &&
           Check(xmlTextWriterWriteRaw(writer_, X("data:image/png;base64,")));
}

bool SvgWriter::Data(std::string_view base64) {
    return !failed_ && Check(xmlTextWriterWriteRawLen(writer_, X(base64.data()),
                                                      static_cast<int>(base64.size())));
}

bool SvgWriter::EndImage() {
    return !failed_ && Check(xmlTextWriterEndAttribute(writer_)) &&
           Check(xmlTextWriterEndElement(writer_)) &&
           Check(xmlTextWriterWriteRaw(writer_, X("\n")));
}

bool SvgWriter::End() {
    // The root was opened raw in Head, so it is closed with the raw last line rather than
    // EndElement; then the buffer is flushed to the descriptor.
    return !failed_ &&
           Check(xmlTextWriterWriteRawLen(writer_, X(DocumentBody::kLastLine.data()),
                                          DocumentBody::kLastLine.size())) &&
           Flush();
}

bool SvgWriter::Flush() { return !failed_ && Check(xmlTextWriterFlush(writer_)); }

}  // namespace standinhost
