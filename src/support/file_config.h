// Settings kept in a file. Failures throw qor::Exception.
#pragma once

#include "support/properties.h"

namespace qor {

class FileConfig : public Properties {
public:
    /// Loads the file.
    explicit FileConfig(std::string thePath);
    FileConfig(const FileConfig&) = delete;
    FileConfig& operator=(const FileConfig&) = delete;
    /// Saves settings that are marked as modified, if it can.
    ~FileConfig() override;

    void Load();
    void LoadFile(const std::string& thePath);
    /// Rewrites the file, with its comments and blank lines in their places.
    void Save() const;

private:
    std::string path_;
};

}  // namespace qor
