#pragma once

#include <libxml/xmlerror.h>

#include <string>

namespace standinhost {

// Keeps libxml2's own messages off standard error while it lives: they are collected here,
// so that a failure is told in one line of the stand-in's own.
class XmlErrors {
  public:
    XmlErrors();
    // Puts back the handlers that were there before.
    ~XmlErrors();
    XmlErrors(const XmlErrors&) = delete;
    XmlErrors& operator=(const XmlErrors&) = delete;

    // The first message's first line, as libxml2 gave it; empty when there was none.
    std::string First() const;

  private:
    static void OnStructured(void* self, xmlErrorPtr error);
    static void OnGeneric(void* self, const char* format, ...);

    xmlStructuredErrorFunc previousStructured_;
    void* previousStructuredContext_;
    xmlGenericErrorFunc previousGeneric_;
    void* previousGenericContext_;
    std::string text_;
};

}  // namespace standinhost
