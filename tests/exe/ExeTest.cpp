// Corvane.exe as it is shipped, read from outside as a file: the Windows its header claims
// against the functions it imports, the loader's flags, and its resources (manifest, language,
// version block, icon). The exe lies at ..\Corvane.exe from this test's folder.
#include "support/ThisProgram.h"
#include "ui/Types.h"
#include "winsys/Gdi.h"
#include "FirstWindows.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::wstring ExePathW() { return fixture::ThisProgramsFolder() + L"..\\Corvane.exe"; }
std::string ExePath() { return ui::WideToUtf8(ExePathW()); }  // the build folders' paths are ASCII

constexpr WORD kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);

using unique_module = winsys::unique_any<HMODULE, ::FreeLibrary>;
using unique_actctx = winsys::unique_any<HANDLE, ::ReleaseActCtx>;
using unique_hicon = winsys::unique_any<HICON, ::DestroyIcon>;

// A Windows version as the PE header holds it: major in the high byte.
constexpr WORD Version(int major, int minor) { return static_cast<WORD>(major << 8 | minor); }
std::string VersionText(WORD v) { return std::to_string(v >> 8) + "." + std::to_string(v & 0xFF); }

// The first Windows of dll!function as cmake/first-windows.txt gives it (see there), or 0 when
// the table does not know it; an empty function gives the newest Windows the table names,
// which the build assumes for a function the table lacks.
WORD FirstWindowsWith(const std::string& dll, const std::string& function) {
    std::istringstream table(kFirstWindowsTable);
    std::string group;
    WORD version = 0, newest = 0;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        if (line[0] != ' ') {
            int major = 0, minor = 0;
            char dot = 0;
            words >> group >> major >> dot >> minor;
            version = Version(major, minor);
            newest = std::max(newest, version);
            continue;
        }
        for (std::string name; words >> name;)
            if (name == function && ::lstrcmpiA(group.c_str(), dll.c_str()) == 0) return version;
    }
    return function.empty() ? newest : 0;
}

// The exe's bytes with its headers; RVAs are mapped to file offsets through the sections.
class PeFile {
public:
    explicit PeFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), {});
        const auto* dos = At<IMAGE_DOS_HEADER>(0);
        if (!dos || dos->e_magic != IMAGE_DOS_SIGNATURE) return;
        nt_ = At<IMAGE_NT_HEADERS>(dos->e_lfanew);
        if (!nt_ || nt_->Signature != IMAGE_NT_SIGNATURE || nt_->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR_MAGIC) {
            nt_ = nullptr;
            return;
        }
        const DWORD first =
            dos->e_lfanew + offsetof(IMAGE_NT_HEADERS, OptionalHeader) + nt_->FileHeader.SizeOfOptionalHeader;
        for (WORD i = 0; i < nt_->FileHeader.NumberOfSections; ++i)
            if (const auto* s = At<IMAGE_SECTION_HEADER>(first + i * sizeof(IMAGE_SECTION_HEADER)))
                sections_.push_back(*s);
    }
    // Null when the file is not a PE image of this test's own kind (PE32, or PE32+ for x64).
    const IMAGE_NT_HEADERS* Headers() const { return nt_; }
    const std::vector<IMAGE_SECTION_HEADER>& Sections() const { return sections_; }
    const IMAGE_DATA_DIRECTORY& Directory(int index) const { return nt_->OptionalHeader.DataDirectory[index]; }

    // dll!function for every import, "#n" for one imported by ordinal.
    std::vector<std::pair<std::string, std::string>> Imports() const {
        std::vector<std::pair<std::string, std::string>> imports;
        DWORD at = Directory(IMAGE_DIRECTORY_ENTRY_IMPORT).VirtualAddress;
        for (;; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
            const auto* desc = AtRva<IMAGE_IMPORT_DESCRIPTOR>(at);
            if (!desc || !desc->Name) break;
            const std::string dll = String(desc->Name);
            DWORD thunk = desc->OriginalFirstThunk ? desc->OriginalFirstThunk : desc->FirstThunk;
            for (;; thunk += sizeof(IMAGE_THUNK_DATA)) {
                const auto* data = AtRva<IMAGE_THUNK_DATA>(thunk);
                if (!data || !data->u1.AddressOfData) break;
                if (IMAGE_SNAP_BY_ORDINAL(data->u1.Ordinal))
                    imports.emplace_back(dll, "#" + std::to_string(IMAGE_ORDINAL(data->u1.Ordinal)));
                else
                    imports.emplace_back(
                        dll, String(static_cast<DWORD>(data->u1.AddressOfData) + offsetof(IMAGE_IMPORT_BY_NAME, Name)));
            }
        }
        return imports;
    }

private:
    template <typename T>
    const T* At(size_t offset) const {
        return offset + sizeof(T) <= bytes_.size() ? reinterpret_cast<const T*>(bytes_.data() + offset) : nullptr;
    }
    template <typename T>
    const T* AtRva(DWORD rva) const {
        for (const auto& s : sections_)
            if (rva >= s.VirtualAddress && rva < s.VirtualAddress + s.SizeOfRawData)
                return At<T>(rva - s.VirtualAddress + s.PointerToRawData);
        return nullptr;
    }
    std::string String(DWORD rva) const {
        const char* text = AtRva<char>(rva);
        if (!text) return {};
        return std::string(text, strnlen(text, bytes_.data() + bytes_.size() - text));
    }

    std::vector<char> bytes_;
    const IMAGE_NT_HEADERS* nt_ = nullptr;
    std::vector<IMAGE_SECTION_HEADER> sections_;
};

// ---------------------------------------------------------------- the header

class ExeHeader : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(exe_.Headers()) << ExePath() << " is not a PE image of this test's kind"; }
    PeFile exe_{ExePath()};
};

// The loader refuses an exe that imports a function the running Windows lacks, and an exe
// whose subsystem version is newer than the running Windows; so the stated version must be
// the newest "first Windows" among the imports, no older (a lie) and no newer.
TEST_F(ExeHeader, StatesTheOldestWindowsThatHasEveryImport) {
    const auto& opt = exe_.Headers()->OptionalHeader;
    const WORD stated = Version(opt.MajorSubsystemVersion, opt.MinorSubsystemVersion);
    EXPECT_EQ(opt.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
    const WORD os = Version(opt.MajorOperatingSystemVersion, opt.MinorOperatingSystemVersion);
    EXPECT_EQ(VersionText(os), VersionText(stated)) << "the operating-system version and the subsystem version differ";

    const auto imports = exe_.Imports();
    ASSERT_GT(imports.size(), 50u);
    // The build takes a function the table lacks to need the newest Windows the table names.
    const WORD newest = FirstWindowsWith("", "");
    ASSERT_GE(newest, Version(6, 0));
    WORD needed = 0;
    std::string lacking;
    for (const auto& [dll, function] : imports) {
        WORD since = FirstWindowsWith(dll, function);
        EXPECT_NE(since, 0) << dll << "!" << function
                            << " is not in the table: add it with the first Windows that has it";
        if (since == 0) since = newest;
        needed = std::max(needed, since);
        if (since > stated)
            lacking.append("\n  ")
                .append(dll)
                .append("!")
                .append(function)
                .append(" (from ")
                .append(VersionText(since))
                .append(")");
    }
    EXPECT_TRUE(lacking.empty()) << "the header states Windows " << VersionText(stated)
                                 << ", which lacks these imports:" << lacking;
    EXPECT_FALSE(stated > needed) << "the header states Windows " << VersionText(stated)
                                  << ", but every import exists on " << VersionText(needed);
}

// ASLR needs the relocations as well as the flag: without them the loader maps the image at
// its preferred base.
TEST_F(ExeHeader, AslrDepAndStripped) {
    const auto& header = *exe_.Headers();
    EXPECT_TRUE(header.OptionalHeader.DllCharacteristics & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE);
    EXPECT_TRUE(header.OptionalHeader.DllCharacteristics & IMAGE_DLLCHARACTERISTICS_NX_COMPAT);
    EXPECT_GT(exe_.Directory(IMAGE_DIRECTORY_ENTRY_BASERELOC).Size, 0u);
    EXPECT_FALSE(header.FileHeader.Characteristics & IMAGE_FILE_RELOCS_STRIPPED);

    EXPECT_EQ(header.FileHeader.PointerToSymbolTable, 0u);
    EXPECT_EQ(header.FileHeader.NumberOfSymbols, 0u);
    for (const auto& section : exe_.Sections()) {
        // Long section names, such as those of the DWARF sections, point into the symbol table.
        const char* chars = reinterpret_cast<const char*>(section.Name);
        const std::string name(chars, strnlen(chars, IMAGE_SIZEOF_SHORT_NAME));
        EXPECT_TRUE(name.rfind(".debug", 0) != 0 && name.rfind('/', 0) != 0) << "section " << name;
    }
}

// ---------------------------------------------------------------- the resources

// The exe loaded as a data file: its resources, without running any of its code.
class ExeResources : public ::testing::Test {
protected:
    void SetUp() override {
        module_.reset(
            ::LoadLibraryExW(ExePathW().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
        ASSERT_TRUE(module_) << ExePath() << ": error " << ::GetLastError();
    }
    // The bytes of one resource filed under Japanese; empty when there is none.
    std::string Bytes(LPCWSTR type, LPCWSTR name) const {
        HRSRC found = ::FindResourceExW(module(), type, name, kJapanese);
        if (!found) return {};
        const char* data = static_cast<const char*>(::LockResource(::LoadResource(module(), found)));
        return std::string(data, ::SizeofResource(module(), found));
    }
    HMODULE module() const { return module_.get(); }
    unique_module module_;
};

std::string ResourceName(LPCWSTR id) {
    if (IS_INTRESOURCE(id)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(id));
    return ui::WideToUtf8(id);
}

struct Filed {
    std::string type, name;
    WORD language;
};

BOOL CALLBACK AddLanguage(HMODULE, LPCWSTR type, LPCWSTR name, WORD language, LONG_PTR list) {
    reinterpret_cast<std::vector<Filed>*>(list)->push_back({ResourceName(type), ResourceName(name), language});
    return TRUE;
}
BOOL CALLBACK AddName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR list) {
    return ::EnumResourceLanguagesW(module, type, name, AddLanguage, list);
}
BOOL CALLBACK AddType(HMODULE module, LPWSTR type, LONG_PTR list) {
    return ::EnumResourceNamesW(module, type, AddName, list);
}

TEST_F(ExeResources, EveryResourceIsFiledUnderJapanese) {
    std::vector<Filed> resources;
    ASSERT_TRUE(::EnumResourceTypesW(module(), AddType, reinterpret_cast<LONG_PTR>(&resources)));
    ASSERT_GT(resources.size(), 15u);
    for (const auto& r : resources) EXPECT_EQ(r.language, kJapanese) << "type " << r.type << ", name " << r.name;
    // The program asks for its resources in no language; the loader falls back to the one
    // there is, as it does on a Windows of any display language.
    EXPECT_TRUE(::FindResourceW(module(), L"MAINICON", RT_GROUP_ICON));
    EXPECT_TRUE(::FindResourceW(module(), L"TREE_IMAGES", RT_BITMAP));
}

// The manifest as text, then as the system reads it: an activation context made from the
// exe's own resource, queried for what each setting came out as.
TEST_F(ExeResources, ManifestReadBack) {
    const std::string text = Bytes(RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find("<dependency"), std::string::npos);

    const std::wstring path = ExePathW();
    ACTCTXW request{sizeof request};
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = path.c_str();
    request.lpResourceName = CREATEPROCESS_MANIFEST_RESOURCE_ID;
    HANDLE created = ::CreateActCtxW(&request);
    ASSERT_NE(created, INVALID_HANDLE_VALUE) << "the manifest does not parse: error " << ::GetLastError();
    const unique_actctx owner(created);
    HANDLE context = owner.get();

    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION runLevel{};
    EXPECT_TRUE(::QueryActCtxW(0, context, nullptr, RunlevelInformationInActivationContext, &runLevel, sizeof runLevel,
                               nullptr));
    EXPECT_EQ(runLevel.RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
    EXPECT_EQ(runLevel.UiAccess, 0u);

    // Vista, 7, 8, 8.1, 10 and 11; XP has no entry and ignores the section.
    const std::set<std::string> expected = {
        "{e2011457-1546-43c5-a5fe-008deee3d3f0}", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"};
    std::vector<char> buffer(1024);
    SIZE_T written = 0;
    ASSERT_TRUE(::QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext, buffer.data(),
                               buffer.size(), &written));
    // Windows 10 added a 64-bit MaxVersionTested to each element (and with it 8-byte
    // alignment); the headers here have the older layout, which Windows 7 returns.
    struct Element {
        GUID Id;
        ACTCTX_COMPATIBILITY_ELEMENT_TYPE Type;
        ULONGLONG MaxVersionTested;
    };
    const DWORD count = *reinterpret_cast<const DWORD*>(buffer.data());
    const bool wide = written == 8 + count * sizeof(Element);
    const size_t first = wide ? 8 : 4, stride = wide ? sizeof(Element) : sizeof(COMPATIBILITY_CONTEXT_ELEMENT);
    ASSERT_EQ(written, first + count * stride);
    std::set<std::string> supported;
    for (DWORD i = 0; i < count; ++i) {
        const char* at = buffer.data() + first + i * stride;
        const auto& element = *reinterpret_cast<const COMPATIBILITY_CONTEXT_ELEMENT*>(at);
        EXPECT_EQ(element.Type, ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS);
        const GUID& g = element.Id;
        char id[40];
        std::snprintf(id, sizeof id, "{%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}", g.Data1, g.Data2, g.Data3,
                      g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
        supported.insert(id);
    }
    EXPECT_EQ(supported, expected);

    // Per-monitor DPI-aware: V2, else the first version, for Windows 10 1703 on; "true/pm" before.
    wchar_t dpiAware[16] = {};
    EXPECT_TRUE(::QueryActCtxSettingsW(0, context, nullptr, L"dpiAware", dpiAware, 16, nullptr));
    EXPECT_STREQ(dpiAware, L"true/pm");
    wchar_t dpiAwareness[64] = {};
    EXPECT_TRUE(::QueryActCtxSettingsW(0, context, L"http://schemas.microsoft.com/SMI/2016/WindowsSettings",
                                       L"dpiAwareness", dpiAwareness, 64, nullptr));
    EXPECT_STREQ(dpiAwareness, L"PerMonitorV2, PerMonitor");

    // The program's own assembly and no other: no common controls 6 pulled in.
    std::vector<char> details(4096);  // the structure, then its strings
    ASSERT_TRUE(::QueryActCtxW(0, context, nullptr, ActivationContextDetailedInformation, details.data(),
                               details.size(), nullptr));
    EXPECT_EQ(reinterpret_cast<const ACTIVATION_CONTEXT_DETAILED_INFORMATION*>(details.data())->ulAssemblyCount, 1u);
}

#pragma pack(push, 2)
struct GroupIconEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
struct GroupIcon {
    WORD reserved, type, count;
    GroupIconEntry entries[1];
};
#pragma pack(pop)

// One image of 32 x 32 pixels in 16 colours, with its transparency mask.
TEST_F(ExeResources, IconIsOne32x32ImageIn16ColoursWithAMask) {
    const std::string group = Bytes(RT_GROUP_ICON, L"MAINICON");
    ASSERT_GE(group.size(), sizeof(GroupIcon));
    const auto& dir = *reinterpret_cast<const GroupIcon*>(group.data());
    EXPECT_EQ(dir.type, 1);
    ASSERT_EQ(dir.count, 1);
    const GroupIconEntry& entry = dir.entries[0];
    EXPECT_EQ(entry.width, 32);
    EXPECT_EQ(entry.height, 32);
    EXPECT_EQ(entry.colours, 16);
    EXPECT_EQ(entry.bitCount, 4);

    const std::string image = Bytes(RT_ICON, MAKEINTRESOURCEW(entry.id));
    ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER));
    EXPECT_EQ(image.size(), entry.bytes);
    const auto& bits = *reinterpret_cast<const BITMAPINFOHEADER*>(image.data());
    EXPECT_EQ(bits.biWidth, 32);
    EXPECT_EQ(bits.biHeight, 64);  // the colour image and the mask, one above the other
    EXPECT_EQ(bits.biBitCount, 4);
    // Header, 16 palette entries, 4-bit rows of 16 bytes, 1-bit mask rows of 4 bytes.
    EXPECT_EQ(image.size(), sizeof(BITMAPINFOHEADER) + 16 * sizeof(RGBQUAD) + 32 * 16 + 32 * 4);

    const unique_hicon icon(::CreateIconFromResourceEx(reinterpret_cast<BYTE*>(const_cast<char*>(image.data())),
                                                       static_cast<DWORD>(image.size()), TRUE, 0x00030000, 0, 0,
                                                       LR_DEFAULTCOLOR));
    ASSERT_TRUE(icon);
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(icon.get(), &info));
    const winsys::unique_hbitmap mask(info.hbmMask), colour(info.hbmColor);
    EXPECT_TRUE(mask);
    EXPECT_TRUE(colour);
}

// ---------------------------------------------------------------- the version block

class VersionBlock : public ::testing::Test {
protected:
    void SetUp() override {
        const std::wstring path = ExePathW();
        DWORD handle = 0;
        block_.resize(::GetFileVersionInfoSizeW(path.c_str(), &handle));
        ASSERT_FALSE(block_.empty());
        ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(block_.size()), block_.data()));
    }
    // The value at a sub-block path, or null when there is none.
    const void* Query(const std::wstring& path, UINT* length = nullptr) {
        void* value = nullptr;
        UINT size = 0;
        if (!::VerQueryValueW(block_.data(), path.c_str(), &value, &size)) return nullptr;
        if (length) *length = size;
        return value;
    }
    std::vector<BYTE> block_;
};

TEST_F(VersionBlock, FixedPartAndTranslation) {
    UINT length = 0;
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(Query(L"\\", &length));
    ASSERT_NE(fixed, nullptr);
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 2));
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(0, 2));
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
    EXPECT_EQ(fixed->dwFileFlags, 0u);

    const auto* translation = static_cast<const WORD*>(Query(L"\\VarFileInfo\\Translation", &length));
    ASSERT_NE(translation, nullptr);
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x0411);
    EXPECT_EQ(translation[1], 0x03A4);
}

TEST_F(VersionBlock, StringsOfTheJapaneseTable) {
    struct Entry {
        const wchar_t* name;
        const wchar_t* value;  // null: present, any value
    };
    const Entry entries[] = {
        {L"FileDescription", L"ハンドル情報取得"},
        {L"FileVersion", L"2.0.0.0"},
        {L"ProductName", L"Corvane"},
        {L"ProductVersion", L"2"},
        {L"LegalTrademarks", L"-"},
        {L"Comments", L""},
        {L"CompanyName", nullptr},
        {L"LegalCopyright", nullptr},
        {L"InternalName", nullptr},
        {L"OriginalFilename", nullptr},
    };
    for (const auto& e : entries) {
        SCOPED_TRACE(ui::WideToUtf8(e.name));
        const auto* value = static_cast<const wchar_t*>(Query(std::wstring(L"\\StringFileInfo\\041103A4\\") + e.name));
        ASSERT_NE(value, nullptr);
        if (e.value) {
            EXPECT_STREQ(value, e.value);
        }
    }
}

}  // namespace
