# Two entry points for a fresh machine: `make run` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: deps test-deps check-style build run test bench fuzz clean

deps:
	./scripts/setup-deps

test-deps:
	./scripts/setup-deps --test

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSEL_TESTS=OFF -DTESSEL_BENCH=OFF
	cmake --build build -j $(JOBS)

run: build
	./build/app/tessel-world $(ARGS)

# Tests run under AddressSanitizer and UndefinedBehaviorSanitizer.
test: test-deps
	./scripts/check-style
	cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSEL_SANITIZE=ON
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS)

bench: test-deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build build-bench -j $(JOBS)
	for b in build-bench/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# Each fuzz target for FUZZ_SECONDS (clang and its sanitizer runtime are needed); CI runs 15 s each,
# `make fuzz FUZZ_SECONDS=600` is the long run. fuzz/seeds/<target>/ holds a target's starting inputs;
# no single allocation may pass 256 MB (a reader of a small file that asks for more is a finding).
FUZZ_SECONDS ?= 20
fuzz: test-deps
	CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSEL_FUZZ=ON -DTESSEL_TESTS=OFF -DTESSEL_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS)
	for f in build-fuzz/fuzz/fuzz_*; do [ -x "$$f" ] || continue; n=$$(basename $$f); \
	  mkdir -p build-fuzz/corpus/$$n; seeds=; [ -d fuzz/seeds/$$n ] && seeds=fuzz/seeds/$$n; \
	  if "$$f" -max_total_time=$(FUZZ_SECONDS) -malloc_limit_mb=256 -artifact_prefix=build-fuzz/$$n- \
	      build-fuzz/corpus/$$n $$seeds > build-fuzz/$$n.log 2>&1; \
	  then echo "$$n: $$(grep -o 'Done [0-9]* runs.*' build-fuzz/$$n.log)"; \
	  else tail -n 40 build-fuzz/$$n.log; exit 1; fi; done

check-style: test-deps
	./scripts/check-style

clean:
	rm -rf build build-test build-bench
