// Reads the version resource of Kelvane.asi, beside this program, as Explorer's Details
// tab and mod managers do (GetFileVersionInfo, VerQueryValue), prints every field, and
// checks each against the values the project's CMake gives.
// Usage: version_resource_test.exe PRODUCT_NAME VERSION FILE_DESCRIPTION COPYRIGHT
// VERSION is major.minor.patch.

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Falls back to the bare name, resolved against the current directory, when the path is empty or
// cut at MAX_PATH.
std::filesystem::path PluginPath() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length == MAX_PATH) return L"Kelvane.asi";
    return std::filesystem::path(path).parent_path() / L"Kelvane.asi";
}

std::string Utf8(const wchar_t* text) {
    // With -1 the length includes the terminating NUL, so 0 (failure) and 1 (empty text) both give
    // "".
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return "";
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    result.pop_back();  // the terminating NUL
    return result;
}

// Widens each char as it is, which is right for the ASCII field names passed to it.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Records a failure but goes on, so every field is printed before the exit code reports the
// result.
class Check {
public:
    void Field(const char* name, const std::string& read, const std::string& expected) {
        // Names padded to 17 columns line the values up.
        std::printf("%-17s %s\n", name, read.c_str());
        if (read != expected) Fail(std::string(name) + " is \"" + read + "\", not \"" + expected + "\"");
    }
    void Fail(const std::string& why) {
        std::printf("FAIL: %s\n", why.c_str());
        failed_ = true;
    }
    bool Failed() const { return failed_; }

private:
    bool failed_ = false;
};

}  // namespace

// Exit codes: 2 for bad arguments, 1 for any failed check, 0 when all pass.
int main(int argc, char** argv) {
    if (argc != 5) {
        std::printf("usage: version_resource_test.exe PRODUCT_NAME VERSION FILE_DESCRIPTION COPYRIGHT\n");
        return 2;
    }
    const std::string product = argv[1], version = argv[2], description = argv[3], copyright = argv[4];
    unsigned major = 0, minor = 0, patch = 0;
    // Requires three numbers; they serve only to check the format, since the comparisons use the
    // VERSION text.
    if (std::sscanf(version.c_str(), "%u.%u.%u", &major, &minor, &patch) != 3) {
        std::printf("VERSION must be major.minor.patch, not %s\n", version.c_str());
        return 2;
    }

    const std::wstring plugin = PluginPath().wstring();
    DWORD ignored = 0;
    // A size of 0 means no resource or an error; ignored is an out parameter the call sets.
    const DWORD size = GetFileVersionInfoSizeW(plugin.c_str(), &ignored);
    if (size == 0) {
        std::printf("FAIL: %s has no version resource (error %lu)\n", PluginPath().string().c_str(),
                    static_cast<unsigned long>(GetLastError()));
        return 1;
    }
    std::vector<unsigned char> block(size);
    if (!GetFileVersionInfoW(plugin.c_str(), 0, size, block.data())) {
        std::printf("FAIL: GetFileVersionInfo failed (error %lu)\n", static_cast<unsigned long>(GetLastError()));
        return 1;
    }

    Check check;
    void* value = nullptr;
    UINT length = 0;
    // The root path "\\" yields the fixed information; a shorter block cannot be read as one.
    if (!VerQueryValueW(block.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO)) {
        std::printf("FAIL: no fixed file information\n");
        return 1;
    }
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    const auto dotted = [](DWORD high, DWORD low) {
        char text[64];
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", unsigned{HIWORD(high)}, unsigned{LOWORD(high)},
                      unsigned{HIWORD(low)}, unsigned{LOWORD(low)});
        return std::string(text);
    };
    // The fixed numbers carry a fourth part, zero, that VERSION does not.
    const std::string expectedNumbers = version + ".0";
    check.Field("file version", dotted(fixed->dwFileVersionMS, fixed->dwFileVersionLS), expectedNumbers);
    check.Field("product version", dotted(fixed->dwProductVersionMS, fixed->dwProductVersionLS), expectedNumbers);
    if (fixed->dwSignature != VS_FFI_SIGNATURE) check.Fail("the fixed file information has no signature");
    if (fixed->dwFileType != VFT_DLL) check.Fail("the file type is not a DLL");

    // The strings live under the first language and code page the resource lists.
    struct Translation {
        WORD language, codePage;
    };
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length) ||
        length < sizeof(Translation)) {
        std::printf("FAIL: no translation listed\n");
        return 1;
    }
    const auto* translation = static_cast<const Translation*>(value);
    wchar_t prefix[64];
    // Each part is four hex digits: language 0x0409 with code page 1200 (0x04b0) gives
    // "\StringFileInfo\040904b0\".
    std::swprintf(prefix, 64, L"\\StringFileInfo\\%04x%04x\\", translation->language, translation->codePage);
    std::printf("%-17s %04x, code page %u\n", "language", unsigned{translation->language},
                unsigned{translation->codePage});

    // The version strings are compared with VERSION as given, without the ".0" added to the fixed
    // numbers.
    const struct {
        const char* name;
        std::string expected;
    } fields[] = {
        {"ProductName", product},          {"FileDescription", description}, {"ProductVersion", version},
        {"FileVersion", version},          {"OriginalFilename", "Kelvane.asi"}, {"LegalCopyright", copyright},
    };
    for (const auto& field : fields) {
        const std::wstring path = prefix + Wide(field.name);
        // A value of length zero counts as missing.
        if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0) {
            check.Fail(std::string("no ") + field.name);
            continue;
        }
        // value points into block at a NUL-terminated wide string.
        check.Field(field.name, Utf8(static_cast<const wchar_t*>(value)), field.expected);
    }
    return check.Failed() ? 1 : 0;
}
