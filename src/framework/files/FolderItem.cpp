/*
 * A path-based handle to a file or folder, with the class record the runtime asks for. Child makes
 * new items only from plain names. The checks use std::filesystem with error codes, so nothing
 * throws. The type code lives in a string shared with the streams that CreateTextFile makes, and
 * MacType prefers the code stored on the file.
 */
#include "framework/files/FolderItem.h"

#include <filesystem>
#include <system_error>

#include "framework/files/FileKind.h"
#include "framework/files/TextInputStream.h"
#include "framework/files/TextOutputStream.h"
#include "framework/files/TypeCode.h"

namespace fw {
namespace {

bool IsPlainName(const String& name) {
    // The two-byte String holds "/" and a NUL, so the search finds either; a C string would end at
    // the NUL.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(String("/\0", 2)) == String::npos;
}

String JoinPath(const String& folder, const String& name) {
    // Avoids a double slash: "/" and "a" give "/a", and "/x" and "a" give "/x/a".
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

}  // namespace

FolderItem::FolderItem(String absolutePath)
    : path_(std::move(absolutePath)), macType_(std::make_shared<String>()) {}

const ClassRecord& FolderItem::ClassInfo() {
    // A function-local static, so the record is built once, on the first call.
    static const ClassRecord& record = BuildClassRecord({
        .name = "FolderItem",
        .operations = {"Child(String) As FolderItem", "Exists() As Boolean", "CreateAsFolder()",
                       "AbsolutePath() As String", "MacType() As String", "MacType(String)",
                       "OpenAsTextFile() As TextInputStream",
                       "CreateTextFile() As TextOutputStream"},
    });
    return record;
}

const ClassRecord& FolderItem::ClassOf() const { return ClassInfo(); }

Ref<FolderItem> FolderItem::Child(const String& name) const {
    if (!IsPlainName(name)) return nullptr;
    return std::make_shared<FolderItem>(JoinPath(path_, name));
}

bool FolderItem::Exists() const {
    std::error_code error;
    return std::filesystem::exists(path_, error);
}

bool FolderItem::IsFolder() const {
    std::error_code error;
    return std::filesystem::is_directory(path_, error);
}

bool FolderItem::CreateAsFolder() const {
    std::error_code error;
    std::filesystem::create_directories(path_, error);
    // IsFolder is checked afterwards, so the result is false whenever something other than a
    // folder occupies the path.
    return !error && IsFolder();
}

String FolderItem::MacType() const {
    String stored = ReadTypeCode(path_);
    // The attribute stored on the file wins; the shared string is used when the file holds none,
    // before it exists for example.
    return stored.empty() ? *macType_ : stored;
}

void FolderItem::SetMacType(const String& typeCode) {
    *macType_ = typeCode;
    // Anything other than a regular file keeps the code only in macType_, which the streams from
    // CreateTextFile share.
    if (KindAt(path_) == FileKind::RegularFile) WriteTypeCode(path_, typeCode);
}

Ref<TextInputStream> FolderItem::OpenAsTextFile() const { return TextInputStream::Open(path_); }

Ref<TextOutputStream> FolderItem::CreateTextFile() const {
    return TextOutputStream::Create(path_, macType_);
}

}  // namespace fw
