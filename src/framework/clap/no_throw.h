#pragma once
// Host calls are C calls: an exception (in practice std::bad_alloc from a
// text, a document or a new engine) must not cross them. It becomes the
// call's failure result instead.

namespace tarn::fw::clap {

template <class R, class F> R or_failed(R failed, F&& call) noexcept {
    try {
        return call();
    } catch (...) {
        return failed;
    }
}

}  // namespace tarn::fw::clap
