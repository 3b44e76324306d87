// Combining templates, and laying them out for a call.
#include "tests/host/template.h"

namespace test {

// With and Without work on copies, so one template can be the base of several.
Template Template::With(const Template& theOther) const {
    Template result = *this;
    for (const Attribute& attribute : theOther) {
        // Removing first keeps one attribute per type; the replacement moves to the end.
        result = result.Without(attribute.type);
        result.attributes_.push_back(attribute);
    }
    return result;
}

Template Template::Without(CK_ATTRIBUTE_TYPE theType) const {
    Template result = *this;
    std::erase_if(result.attributes_, [&](const Attribute& attribute) { return attribute.type == theType; });
    return result;
}

CK_ATTRIBUTE* Template::Data() const {
    // The extra zeroed record keeps the pointer from being null for an empty template. Count
    // leaves it out.
    records_.assign(attributes_.size() + 1, {});
    for (size_t i = 0; i < attributes_.size(); ++i) {
        const Bytes& bytes = attributes_[i].bytes;
        records_[i] = {attributes_[i].type, const_cast<uint8_t*>(bytes.data()), static_cast<CK_ULONG>(bytes.size())};
    }
    return records_.data();
}

}  // namespace test
