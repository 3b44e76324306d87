// The names under which the module presents itself.
#pragma once

namespace orb {

inline constexpr const char* kManufacturer = "Ulvaris plc";
inline constexpr const char* kLibraryDescription = "Ulvar Cryptoki ORB Token";
/// For a slot that has no reader name.
inline constexpr const char* kSlotDescription = "Ulvar ORB Token v1.1.6.7101";
inline constexpr const char* kPlaceholderReader = "Ulvaris UlvarKey";
inline constexpr const char* kConfigFileName = "ulvarorbtoken.cfg";

}  // namespace orb
