#pragma once

#include <libxml/parser.h>

#include <memory>
#include <string>

namespace vemo_test {

// What libxml2 finds wrong with `bytes` as an XML document read with namespaces: its first
// error, or "" when the document is well-formed and namespace-well-formed.
inline std::string XmlWellFormedError(const std::string& bytes) {
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(),
                                                                         xmlFreeParserCtxt);
    if (!context) return "libxml2 could not start";
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        xmlCtxtReadMemory(context.get(), bytes.data(), static_cast<int>(bytes.size()), nullptr,
                          nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        xmlFreeDoc);
    if (document && context->wellFormed && context->nsWellFormed) return "";
    const xmlError* error = xmlCtxtGetLastError(context.get());
    return error && error->message ? error->message : "not well-formed";
}

}  // namespace vemo_test
