#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (each test process starts its
# own private Firebird server on a free loopback port): once in a plain build, then the
# Debian package (built, checked, installed and removed), once in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzzers (these two builds
# left out when SKIP_SANITIZED_BUILDS is set). Prints how long each stage took.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build-test}
sanitized=${SANITIZER_BUILD_DIR:-$here/build-sanitizers}
fuzz=${FUZZ_BUILD_DIR:-$here/build-fuzz}
jobs=$(nproc)

# shellcheck source=tools/lib/common.sh
. "$here/tools/lib/common.sh"

configure_and_build() { # FOLDER CMAKE-OPTIONS... -- TARGETS...
    local folder=$1 options=() targets=()
    shift
    while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    targets=("$@")
    # One compiler run for several sources: the build takes about half the time.
    cmake -S "$here" -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=ON "${options[@]}" >/dev/null
    if [ ${#targets[@]} -gt 0 ]; then
        cmake --build "$folder" -j"$jobs" --target "${targets[@]}"
    else
        cmake --build "$folder" -j"$jobs"
    fi
}
run_tests() { # FOLDER [VARIABLE=VALUE...]
    local folder=$1
    shift
    # Two at a time and more: most of a suite's time is spent waiting on the server.
    (cd "$folder" && env "$@" ctest -j"$jobs" --output-on-failure --timeout 900)
}

san_flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
fuzz_flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer"
# Findings fail the run; the suppressions name leaks of libraries that are not ours.
sanitizer_env=(
    # LeakSanitizer's record of a thread's dynamic TLS (that of a library loaded with
    # dlopen, like the Firebird client) can go stale on this glibc and crash its tracer;
    # without it, what those libraries keep there shows as theirs in lsan.supp.
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:verify_asan_link_order=0:fast_unwind_on_malloc=0:intercept_tls_get_addr=0
    LSAN_OPTIONS=suppressions=$here/tests/sanitizers/lsan.supp:print_suppressions=0
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
)

stage "install dependencies" bash "$here/tools/install-dependencies.sh"
# The tests' builds keep the data-safety protocol's Q_ASSERTs (RunRecord.h), which the
# release build type would leave out; the package's own build leaves them out.
stage "build" configure_and_build "$build" -DFORCE_ASSERTS=ON
stage "tests" run_tests "$build"
stage "package" bash "$here/tests/packaging/package_test.sh" "$build"
if [ -n "${SKIP_SANITIZED_BUILDS:-}" ]; then
    echo "==== the sanitized and fuzzer builds are skipped (SKIP_SANITIZED_BUILDS)"
    stage_report
    exit 0
fi
stage "build with sanitizers" configure_and_build "$sanitized" -DFORCE_ASSERTS=ON \
    "-DCMAKE_C_FLAGS=$san_flags" "-DCMAKE_CXX_FLAGS=$san_flags" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" \
    "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address,undefined"
stage "tests with sanitizers" run_tests "$sanitized" "${sanitizer_env[@]}"
# Not a unity build: the logic and the service client compiled a file at a time too, so
# that a file that builds only beside others in a unity build is found.
build_fuzzers() {
    CC=clang CXX=clang++ configure_and_build "$fuzz" -DCMAKE_UNITY_BUILD=OFF -DBUILD_TESTING=OFF -DBUILD_FUZZERS=ON \
        -DFUZZ_SECONDS="${FUZZ_SECONDS:-30}" "-DCMAKE_C_FLAGS=$fuzz_flags" "-DCMAKE_CXX_FLAGS=$fuzz_flags" \
        "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" -- fuzzers
}
stage "build fuzzers" build_fuzzers
stage "fuzzers" run_tests "$fuzz"
stage_report
