// The index records of new objects. They are written last, when the objects' files are complete, so that a token
// pulled in between shows no half of an object.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "token/storage/file_ids.h"

namespace orb {

/// Used under the storage's lock.
class IndexCache {
public:
    struct IndexRecord {
        EVisibility visibility;
        StoredKind kind;
        ObjectFiles files;
    };

    const std::vector<IndexRecord>& GetQueue() const { return queue_; }
    void Add(const IndexRecord& theRecord) { queue_.push_back(theRecord); }
    bool Has(FileId theDataFile) const { return Find(theDataFile) != queue_.end(); }
    void Remove(FileId theDataFile) {
        if (Has(theDataFile)) queue_.erase(Find(theDataFile));
    }
    void Clear() {
        queue_.clear();
        isChanged_ = false;
    }

    /// Something was written that the token's revision does not tell of yet.
    bool IsChanged() const { return isChanged_; }
    void SetChanged(bool theValue) { isChanged_ = theValue; }

    /// Hands every queued record to theWrite, and answers IsChanged.
    template <class Write>
    bool Flush(Write theWrite) {
        for (const IndexRecord& record : std::exchange(queue_, {})) {
            isChanged_ = true;
            theWrite(record);
        }
        return isChanged_;
    }

private:
    std::vector<IndexRecord>::const_iterator Find(FileId theDataFile) const {
        return std::ranges::find(queue_, theDataFile, [](const IndexRecord& record) { return record.files.data; });
    }

    std::vector<IndexRecord> queue_;
    bool isChanged_ = false;
};

}  // namespace orb
