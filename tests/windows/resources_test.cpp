// The executable's resources, as Explorer and the dialog manager read them: a
// Windows program's own, with nothing like them on Linux.

#include "res/resource.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

namespace {

// Looks a string up under language 0409 and code page 04B0, so one stored under another pair is
// not found. A missing string and an empty one both come back empty. The value points into the
// block, and the returned wstring is a copy of it.
std::wstring VersionString(const std::vector<BYTE>& block, const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0) {
        return {};
    }
    return static_cast<const wchar_t*>(value);
}

TEST(Resources, VersionBlockIconStringAndManifest) {
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    // A program without a version resource has size 0, and the empty vector ends the test before
    // anything is read from it.
    std::vector<BYTE> block(GetFileVersionInfoSizeW(program, nullptr));
    ASSERT_FALSE(block.empty());
    ASSERT_TRUE(GetFileVersionInfoW(program, 0, static_cast<DWORD>(block.size()), block.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // Each DWORD packs two 16-bit parts, high part first: 0x00010000 is 1, 0 and 0x00000001 is 0,
    // 1, which together make the 1, 0, 0, 1 of the strings below.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000U);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001U);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000U);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001U);
    EXPECT_EQ(VersionString(block, L"FileVersion"), L"1, 0, 0, 1");
    EXPECT_EQ(VersionString(block, L"ProductVersion"), L"1, 0, 0, 1");
    EXPECT_EQ(VersionString(block, L"FileDescription"), L"TeskVarnol_USB_reader MFC Application");
    EXPECT_EQ(VersionString(block, L"InternalName"), L"TeskVarnol_USB_reader");
    EXPECT_EQ(VersionString(block, L"OriginalFilename"), L"TeskVarnol_USB_reader.EXE");
    EXPECT_EQ(VersionString(block, L"ProductName"), L"TeskVarnol_USB_reader Application");
    EXPECT_FALSE(VersionString(block, L"LegalCopyright").empty());

    wchar_t about[64] = {};
    LoadStringW(GetModuleHandleW(nullptr), IDS_ABOUT, about, 64);
    EXPECT_EQ(std::wstring(about), L"&About TeskVarnol_USB_reader...");

    for (const int size : {32, 16}) {
        HICON icon = static_cast<HICON>(LoadImageW(
            GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_MAIN), IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP mask{};
        // GetIconInfo hands over copies of both bitmaps, which the caller deletes, and the mask is
        // as wide as the icon that was really loaded. The icon is loaded without LR_SHARED, so it
        // has to be destroyed too.
        GetObjectW(info.hbmMask, sizeof mask, &mask);
        EXPECT_EQ(mask.bmWidth, size);
        DeleteObject(info.hbmMask);
        DeleteObject(info.hbmColor);
        DestroyIcon(icon);
    }

    // Resource type 24 is RT_MANIFEST, and 1 is the number under which an executable carries its
    // own manifest.
    EXPECT_NE(FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)), nullptr);
}

} // namespace
