// The registry key whose value starts the messenger with Windows.
#pragma once

#include <string>

// The Run key, opened. Closing it is destroying it.
class RunAtStartKey {
  public:
    virtual ~RunAtStartKey() = default;
    // The key holds a value of this name (looked for among its values).
    virtual bool HasValue(const std::string& name) = 0;
    // Writes the string value, or removes the value; false when the registry refused.
    virtual bool SetValue(const std::string& name, const std::string& text) = 0;
    virtual bool DeleteValue(const std::string& name) = 0;
};
