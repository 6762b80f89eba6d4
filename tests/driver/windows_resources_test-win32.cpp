// The Windows program as Explorer and the loader see it: its version resource gives the
// project's version, name, description and copyright line; its application manifest is embedded, with the
// supported Windows and long paths; its headers ask for Windows 6.0 or later. And the file
// that users copy names no folder of the machine that built it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace {

const std::wstring kVersion = L"" EPSHARVEST_VERSION;
const std::wstring kName = L"" EPSHARVEST_NAME;
const std::wstring kDescription = L"" EPSHARVEST_DESCRIPTION;
const std::wstring kCopyright = L"" EPSHARVEST_COPYRIGHT;
constexpr char kWindows10Id[] = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}";

std::wstring programPath() { return nativePath(builtProgram()).wstring(); }

// The text of a StringFileInfo value, in the language of the resource's first translation.
std::wstring stringValue(const std::vector<char>& info, const std::wstring& name) {
  struct Translation {
    WORD language;
    WORD codePage;
  };
  void* found = nullptr;
  UINT size = 0;
  if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &found, &size) ||
      size < sizeof(Translation)) {
    return L"<no translation>";
  }
  const auto* translation = static_cast<const Translation*>(found);
  wchar_t block[64];
  std::swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\", translation->language,
                translation->codePage);
  if (!VerQueryValueW(info.data(), (block + name).c_str(), &found, &size) || size == 0) {
    return L"<missing>";
  }
  return std::wstring(static_cast<const wchar_t*>(found));
}

TEST(WindowsResources, TheVersionResourceGivesTheProjectsVersionAndName) {
  const std::wstring program = programPath();
  DWORD unused = 0;
  const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &unused);
  ASSERT_GT(size, 0u) << "no version resource";
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, info.data()));

  void* found = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", &found, &length));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(found);
  unsigned major = 0, minor = 0, patch = 0;
  ASSERT_EQ(std::sscanf(EPSHARVEST_VERSION, "%u.%u.%u", &major, &minor, &patch), 3);
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(minor, major));
  EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, patch));
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);

  struct Case {
    std::wstring name;
    std::wstring want;
  };
  const Case cases[] = {
      {L"FileVersion", kVersion},
      {L"ProductVersion", kVersion},
      {L"ProductName", kName},
      {L"FileDescription", kDescription},
      {L"OriginalFilename", kName + L".exe"},
      {L"CompanyName", kName},
      {L"LegalCopyright", kCopyright},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(stringValue(info, c.name) == c.want) << std::string(c.name.begin(), c.name.end());
  }
}

TEST(WindowsResources, TheManifestNamesWindows10AndLongPaths) {
  HMODULE module = LoadLibraryExW(programPath().c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr);
  HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(resource, nullptr) << "no application manifest";
  HGLOBAL loaded = LoadResource(module, resource);
  ASSERT_NE(loaded, nullptr);
  const std::string manifest(static_cast<const char*>(LockResource(loaded)),
                             SizeofResource(module, resource));
  FreeLibrary(module);
  EXPECT_NE(manifest.find(std::string("<supportedOS Id=\"") + kWindows10Id + "\"/>"),
            std::string::npos)
      << manifest;
  EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"asInvoker\""), std::string::npos);
  EXPECT_NE(manifest.find(">true</longPathAware>"), std::string::npos) << manifest;
}

// MinGW-w64 writes 5.2 (Windows XP) unless told otherwise.
TEST(WindowsResources, TheHeadersAskForWindows60OrLater) {
  const std::string image = readBytes(builtProgram());
  IMAGE_DOS_HEADER dos{};
  ASSERT_GE(image.size(), sizeof dos);
  std::memcpy(&dos, image.data(), sizeof dos);
  IMAGE_NT_HEADERS64 nt{};
  ASSERT_GE(dos.e_lfanew, 0);
  ASSERT_GE(image.size(), static_cast<size_t>(dos.e_lfanew) + sizeof nt);
  std::memcpy(&nt, image.data() + dos.e_lfanew, sizeof nt);
  ASSERT_EQ(nt.Signature, IMAGE_NT_SIGNATURE);
  ASSERT_EQ(nt.OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR64_MAGIC);
  EXPECT_EQ(nt.OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_CUI);
  EXPECT_EQ(nt.OptionalHeader.MajorSubsystemVersion, 6);
  EXPECT_EQ(nt.OptionalHeader.MinorSubsystemVersion, 0);
  EXPECT_EQ(nt.OptionalHeader.MajorOperatingSystemVersion, 6);
  EXPECT_EQ(nt.OptionalHeader.MinorOperatingSystemVersion, 0);
}

// Paths that __FILE__ gives in the program and the libraries built for it are written from
// their own source folders.
TEST(WindowsResources, TheProgramNamesNoFolderOfTheBuildMachine) {
  const std::string image = readBytes(builtProgram());
  ASSERT_GT(image.size(), 1000u);
  const std::string folders[] = {std::string(EPSHARVEST_SOURCE_DIR) + "/", "build-windows/"};
  for (const std::string& folder : folders) {
    EXPECT_EQ(image.find(folder), std::string::npos) << folder;
  }
}

}  // namespace
