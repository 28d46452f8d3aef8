// The registry's Run key under HKEY_LOCAL_MACHINE, for "Run &Options".
#include "messenger/win/run_key_win.h"

#include <windows.h>

#include <string>

#include "messenger/texts.h"

using namespace quibbly;

namespace {

// Value names are at most 16383 characters; ours is short, and longer ones cannot match it.
constexpr DWORD kValueNameRoom = 256;
// Enough for any Run key a person keeps; the walk ends at the key's last value anyway.
constexpr DWORD kMaxValuesLookedAt = 100000;

class RegistryRunKey final : public RunAtStartKey {
  public:
    explicit RegistryRunKey(HKEY key) : key_(key) {}
    ~RegistryRunKey() override { RegCloseKey(key_); }
    RegistryRunKey(const RegistryRunKey&) = delete;
    RegistryRunKey& operator=(const RegistryRunKey&) = delete;

    bool HasValue(const std::string& name) override {
        for (DWORD index = 0; index < kMaxValuesLookedAt; ++index) {
            char found[kValueNameRoom];
            DWORD size = kValueNameRoom;
            const LONG result =
                RegEnumValueA(key_, index, found, &size, nullptr, nullptr, nullptr, nullptr);
            if (result == ERROR_NO_MORE_ITEMS)
                return false;
            // Registry names are compared without regard to case, as Windows does.
            if (result == ERROR_SUCCESS && lstrcmpiA(found, name.c_str()) == 0)
                return true;
        }
        return false;
    }

    bool SetValue(const std::string& name, const std::string& text) override {
        return RegSetValueExA(key_, name.c_str(), 0, REG_SZ,
                              reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
    }

    bool DeleteValue(const std::string& name) override {
        return RegDeleteValueA(key_, name.c_str()) == ERROR_SUCCESS;
    }

  private:
    HKEY key_;
};

}  // namespace

std::unique_ptr<RunAtStartKey> OpenRunKey() {
    const std::string path(kRunKeyPath);
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS &&
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | KEY_WRITE, &key) !=
            ERROR_SUCCESS) {
        return nullptr;
    }
    return std::make_unique<RegistryRunKey>(key);
}
