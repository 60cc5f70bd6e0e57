# Quick start: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: setup configure build run test test-plain test-sanitizers check-format bench fuzz format clean

setup:
	@bash scripts/setup.sh

configure: setup
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DWENDRAK_WERROR=ON

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/src/app/wendrak

# The format first, as it is quick; then every test, and again under ASan+UBSan, and the
# archive's under TSan (scripts/sanitize.sh).
test: check-format test-plain test-sanitizers

test-plain: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

test-sanitizers: setup
	JOBS=$(JOBS) bash scripts/sanitize.sh

check-format: setup
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

bench: build
	cmake --build $(BUILD_DIR) --target benchmarks -j $(JOBS)
	bash bench/run.sh $(BUILD_DIR)

fuzz: setup
	bash scripts/fuzz.sh

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR) build-asan build-tsan
