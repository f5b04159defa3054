/*
 * Reads and checks the first two lines of a document. Parse cuts them from the given bytes and
 * closes the root with "</svg>" so libxml2 can parse them as a whole document. It then checks the
 * root's name and namespace and reads width and height with ExtentOf. Difference compares the
 * lines byte for byte against what Declaration and StartTag rebuild from those extent texts. A
 * DocumentHead, holding both extents and the lines' byte length, is made only when every check
 * agrees.
 */
#include "standinhost/DocumentHead.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace standinhost {

namespace {

const char* const kSvgNamespace = "http://www.w3.org/2000/svg";

struct Extent {
    std::string text;
    double value;
};

std::optional<Extent> ExtentOf(xmlNodePtr root, const char* name) {
    // xmlGetProp returns a copy that the caller frees, hence the unique_ptr with xmlFree; a
    // missing attribute gives null.
    std::unique_ptr<xmlChar, decltype(xmlFree)> value(
        xmlGetProp(root, reinterpret_cast<const xmlChar*>(name)), xmlFree);
    if (!value) return std::nullopt;
    std::string text(reinterpret_cast<const char*>(value.get()));
    // Only digits and dots pass, so signs, exponents and blanks are refused before parsing.
    // "1.2.3" passes here but is refused below, because from_chars stops at the second dot.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) {
        return std::nullopt;
    }
    double extent = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), extent);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(extent)) {
        return std::nullopt;
    }
    return Extent{std::move(text), extent};
}

// Why the two lines are not byte for byte what the stand-in writes for that extent; empty
// when they are. Anything more in them would be lost when the head is written anew.
std::string Difference(std::string_view lines, const Extent& width, const Extent& height) {
    const std::string declaration = DocumentHead::Declaration();
    if (lines.substr(0, declaration.size()) != declaration) {
        return "its first line is not the XML declaration that the stand-in writes";
    }
    // The compared text is the attribute value after parsing. So a start tag that spells a digit
    // as a character reference, or uses single quotes or extra blanks, rebuilds differently and is
    // refused.
    if (lines.substr(declaration.size()) != DocumentHead::StartTag(width.text, height.text)) {
        return "its svg start tag is not as the stand-in writes it (other attributes, or "
               "another layout)";
    }
    return "";
}

}  // namespace

Outcome<DocumentHead> DocumentHead::Parse(std::string_view start) {
    using Result = Outcome<DocumentHead>;
    const auto firstEnd = start.find('\n');
    const auto secondEnd = firstEnd == start.npos ? start.npos : start.find('\n', firstEnd + 1);
    if (secondEnd == start.npos) return Result::Failure("no svg start tag on its second line");
    // Closing the root makes the two lines a complete document; without it libxml2 would fail on
    // the unclosed svg element.
    const std::string head = std::string(start.substr(0, secondEnd + 1)) + "</svg>";
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        xmlReadMemory(head.data(), static_cast<int>(head.size()), nullptr, nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        xmlFreeDoc);
    if (!document) return Result::Failure("its first two lines are no XML start");
    xmlNodePtr root = xmlDocGetRootElement(document.get());
    if (!root || xmlStrcmp(root->name, reinterpret_cast<const xmlChar*>("svg")) != 0 || !root->ns ||
        xmlStrcmp(root->ns->href, reinterpret_cast<const xmlChar*>(kSvgNamespace)) != 0) {
        return Result::Failure("its root is no svg element");
    }
    const auto width = ExtentOf(root, "width");
    const auto height = ExtentOf(root, "height");
    if (!width || !height) return Result::Failure("its extent is no plain decimal");
    const std::string difference = Difference(start.substr(0, secondEnd + 1), *width, *height);
    if (!difference.empty()) return Result::Failure(difference);
    return DocumentHead(width->value, height->value, secondEnd + 1);
}

std::string DocumentHead::Declaration() { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"; }

std::string DocumentHead::StartTag(const std::string& width, const std::string& height) {
    return std::string("<svg xmlns=\"") + kSvgNamespace + "\" width=\"" + width + "\" height=\"" +
           height + "\">\n";
}

}  // namespace standinhost
