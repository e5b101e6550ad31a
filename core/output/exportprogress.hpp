// Progress of the record exports: the number of records done so far. The
// writers call it every kExportProgressStep records and once at the end, so
// that a window can show it without slowing the export.
//
// A callback may also stop the export: one that returns false asks the
// writer to give up. The writer then writes nothing at all (an earlier file
// of the name stays as it was) and reports that it stopped. A callback that
// returns nothing never stops it.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace ondavia {

class ExportProgress {
  public:
    ExportProgress() = default;
    template <typename F>
    requires(!std::same_as<std::remove_cvref_t<F>, ExportProgress> &&
             std::invocable<F&, std::size_t>)
        ExportProgress(F f) {  // NOLINT(google-explicit-constructor): callbacks convert
        if constexpr (requires { static_cast<bool>(f); }) {
            if (!static_cast<bool>(f)) return;  // an empty std::function
        }
        if constexpr (std::is_void_v<std::invoke_result_t<F&, std::size_t>>) {
            report_ = [f = std::move(f)](std::size_t done) mutable {
                f(done);
                return true;
            };
        } else {
            report_ = [f = std::move(f)](std::size_t done) mutable {
                return static_cast<bool>(f(done));
            };
        }
    }

    explicit operator bool() const { return static_cast<bool>(report_); }
    // Reports recordsDone; false when the export is to stop.
    bool operator()(std::size_t recordsDone) const { return !report_ || report_(recordsDone); }

  private:
    std::function<bool(std::size_t)> report_;
};

inline constexpr std::size_t kExportProgressStep = 4096;

}  // namespace ondavia
