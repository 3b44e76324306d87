// The S-boxes that a token's domain-parameter objects have given names to.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "cryptoki/cryptoki.h"
#include "pel2/pel/buffer_dynamic.h"
#include "support/mutex.h"

namespace orb {

inline constexpr pel::ByteView EmptyGostParamsBuffer;

/// The first value registered under a name stays, also after its object is destroyed: keys may still use it.
class ParamsStorage {
public:
    struct ParamItem {
        pel::BufferDynamic value;
        size_t useCount = 0;
    };

    static std::string MakeKey(CK_KEY_TYPE theKeyType, pel::ByteView theId);

    void Add(pel::ByteView theId, CK_KEY_TYPE theKeyType, pel::ByteView theValue);
    /// Empty when nothing is registered under that name.
    pel::BufferDynamic Lookup(pel::ByteView theId, CK_KEY_TYPE theKeyType) const;
    std::optional<ParamItem> Find(const std::string& theKey) const;
    /// For when the token has been erased or exchanged.
    void Clear();

private:
    std::unique_ptr<qor::MutexIntf> mutex_ = qor::NewMutex();
    std::map<std::string, ParamItem> items_;
};

}  // namespace orb
