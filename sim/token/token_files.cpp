// The token's file commands.
#include <algorithm>

#include "sim/token/token.h"

namespace sim {

uint8_t Token::TakeFileId(Request& theRequest) {
    const uint8_t id = theRequest.U8();
    Require(id < kFirstPrivateFile || theRequest.IsLoggedIn(), Status::kNotLoggedIn);
    Require(id <= kLastFile, Status::kBadIndex);
    return id;
}

uint8_t Token::TakePlainFileId(Request& theRequest) {
    const uint8_t id = TakeFileId(theRequest);
    Require(id < kFirstKeyFile, Status::kForbidden);
    return id;
}

Bytes& Token::FindFile(uint8_t theId) {
    const auto file = memory_.files.find(theId);
    Require(file != memory_.files.end(), Status::kFileNotFound);
    return file->second;
}

Bytes Token::CreateFile(Request& theRequest) {
    const uint8_t id = TakePlainFileId(theRequest);
    theRequest.End();
    Require(memory_.files.try_emplace(id).second, Status::kFileExists);
    return {};
}

Bytes Token::DeleteFile(Request& theRequest) {
    const uint8_t id = TakeFileId(theRequest);
    theRequest.End();
    Require(memory_.files.erase(id) != 0, Status::kFileNotFound);
    return {};
}

Bytes Token::SizeFile(Request& theRequest) {
    const uint8_t id = TakeFileId(theRequest);
    theRequest.End();
    return FieldWriter().U16(FindFile(id).size()).Finish();
}

// A file grows as it is written, with zeros in any gap, and never shrinks.
Bytes Token::WriteFile(Request& theRequest) {
    const uint8_t id = TakePlainFileId(theRequest);
    const size_t offset = theRequest.U16();
    const ByteView chunk = theRequest.U8Prefixed();
    theRequest.End();
    Bytes& file = FindFile(id);
    const size_t size = std::max(file.size(), offset + chunk.size());
    Require(chunk.size() <= kMaxChunk && size <= UINT16_MAX, Status::kBadLength);
    memory_.RequireRoom(file.size(), size);

    file.resize(size);
    std::ranges::copy(chunk, file.data() + offset);
    return {};
}

Bytes Token::ReadFile(Request& theRequest) {
    const uint8_t id = TakePlainFileId(theRequest);
    const size_t offset = theRequest.U16();
    const size_t count = theRequest.U8();
    theRequest.End();
    const ByteView file = FindFile(id);
    Require(count <= kMaxChunk && offset + count <= file.size(), Status::kBadLength);
    return ToBytes(file.subspan(offset, count));
}

}  // namespace sim
