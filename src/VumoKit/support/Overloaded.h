#pragma once

namespace vumo::kit {

// One visitor out of several lambdas, for std::visit over the core's variants.
template <typename... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
template <typename... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

} // namespace vumo::kit
