#pragma once
// Whether the tests and the program are built with AddressSanitizer, whose
// shadow memory, quarantine and larger frames are no part of the program.

namespace giro::e2e {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace giro::e2e
