// The module's settings: lines of key=value, where # begins a comment and ## stands for a plain #.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace qor {

/// Filled once and only read afterwards, so it has no lock.
class Properties {
public:
    struct Property {
        /// A blank or comment line keeps its place under a key that no setting can have: a line feed and its number.
        bool IsSetting() const { return !key.starts_with('\n'); }

        std::string key;
        std::string value;
        std::string comment;
        uint64_t line = 0;
    };

    virtual ~Properties() = default;

    void Clear();
    /// Replaces an entry with the same key.
    void AddProperty(std::shared_ptr<Property> theProperty);
    /// Replaces the contents. A malformed line throws qor::Exception.
    void LoadFromData(std::string_view theText);

    /// Empty when the key is absent.
    std::string GetString(std::string_view theKey) const;
    /// The default when the value is empty; qor::Exception when it is no known word for true or false.
    bool GetBool(std::string_view theKey, bool theDefault) const;

    void SetModified(bool theModified) { modified_ = theModified; }
    bool IsModified() const { return modified_; }

protected:
    using Entries = std::map<std::string, std::shared_ptr<Property>, std::less<>>;

    /// False when the line is malformed.
    [[nodiscard]] bool AddLine(const std::string& theLine, uint64_t theNumber);
    const Entries& GetEntries() const { return entries_; }

private:
    Entries entries_;
    bool modified_ = false;
};

}  // namespace qor
