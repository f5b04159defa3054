/*
 * The constructor saves libxml2's current structured and generic handlers with their contexts,
 * then points both at this object. The destructor puts the saved pairs back. Messages are
 * collected in text_, and First returns text up to the first newline.
 */
#include "standinhost/XmlErrors.h"

#include <libxml/globals.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace standinhost {

namespace {

// Enough of a message to say what failed; the rest is dropped.
constexpr std::size_t kMaxText = 1024;

}  // namespace

XmlErrors::XmlErrors()
    : previousStructured_(xmlStructuredError),
      previousStructuredContext_(xmlStructuredErrorContext),
      previousGeneric_(xmlGenericError),
      previousGenericContext_(xmlGenericErrorContext) {
    xmlSetStructuredErrorFunc(this, OnStructured);
    xmlSetGenericErrorFunc(this, OnGeneric);
}

XmlErrors::~XmlErrors() {
    xmlSetStructuredErrorFunc(previousStructuredContext_, previousStructured_);
    xmlSetGenericErrorFunc(previousGenericContext_, previousGeneric_);
}

std::string XmlErrors::First() const { return text_.substr(0, text_.find('\n')); }

void XmlErrors::OnStructured(void* self, xmlErrorPtr error) {
    auto& errors = *static_cast<XmlErrors*>(self);
    // The size is checked before appending, so one long message can take text_ past kMaxText;
    // after that, every later message is dropped.
    if (error && error->message && errors.text_.size() < kMaxText) {
        errors.text_.append(error->message).append("\n");
    }
}

void XmlErrors::OnGeneric(void* self, const char* format, ...) {
    auto& errors = *static_cast<XmlErrors*>(self);
    if (errors.text_.size() >= kMaxText) return;
    char part[256];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(part, sizeof part, format, arguments);
    va_end(arguments);
    // vsnprintf returns the length it wanted, so the count is capped at the 255 bytes kept in
    // `part`: a 300-character message keeps 255.
    if (length > 0) errors.text_.append(part, std::min<std::size_t>(length, sizeof part - 1));
}

}  // namespace standinhost
