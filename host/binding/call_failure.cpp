#include "host/binding/call_failure.h"

#include <cxxabi.h>

#include <exception>
#include <new>

namespace qoz {
namespace binding {

CallFailure CallFailure::of_current_exception()
{
    CallFailure failure;
    try {
        throw;
    } catch (abi::__forced_unwind&) {
        throw;
    } catch (const std::bad_alloc& error) {
        failure.out_of_memory = true;
        failure.what = error.what();
    } catch (const std::exception& error) {
        failure.what = error.what();
    } catch (...) {
        // Kept alike in both languages: scripts of either may compare against it.
        failure.what = "unexpected error in the engine call";
    }
    return failure;
}

}  // namespace binding
}  // namespace qoz
