// What Microsoft's static runtime defines for the C++ classes of its
// vcruntime headers (include/new.h, include/vcruntime_typeinfo.h), one copy
// per module as there: the new handler, type_info's destructor and the list
// of the names type_info::name() makes. (libc++ defines std::nothrow.)
#include <atomic>
#include <new>
#include <typeinfo>

namespace {
std::atomic<std::new_handler> newHandler{nullptr};
}  // namespace

std::new_handler std::set_new_handler(std::new_handler handler) noexcept { return newHandler.exchange(handler); }
std::new_handler std::get_new_handler() noexcept { return newHandler.load(); }

type_info::~type_info() noexcept {}

// Laid out as the interlocked list header that vcruntime keeps there.
struct alignas(16) __type_info_node {
    void* header[2];
};
__type_info_node __type_info_root_node{};
