# Thin wrapper over the CMake presets. Each target installs what it needs first.
.PHONY: all help build tool demo check test windows package browser-for-tests windows-for-tests sanitize fuzz clean

all: build

help:
	@echo "make demo      build kelvane-sim alone, play the default ride, draw its pictures into build/demo"
	@echo "make check     build everything and run the Linux tests (not the Windows or sanitize ones)"
	@echo "make test      every test: Linux, browser, the Windows build under wine, ASan and UBSan (CI)"
	@echo "make build     the Linux tree, tests included;  make tool: kelvane-sim alone"
	@echo "make windows   Kelvane.asi, the stand-in ScriptHookV.dll and kelvane-sim.exe in build/windows"
	@echo "make package   the players' zip in build/windows"
	@echo "make sanitize  the Linux tests under ASan and UBSan;  make fuzz: the fuzz targets (FUZZ_SECONDS)"
	@echo "make clean     remove build/"

# The Linux tree: the plug-in, the stand-in, kelvane-sim and every test program.
build:
	scripts/setup linux
	cmake --preset linux
	cmake --build --preset linux

# kelvane-sim alone, and what it links: no test program.
tool:
	scripts/setup linux
	cmake --preset linux
	cmake --build --preset linux --target kelvane-sim

# The main job: run the plug-in on the stand-in in a temporary game folder, and draw
# pictures of the ride into build/demo. It builds only the tool, and needs neither the
# npm registry nor Chromium.
demo: tool
	build/linux/tools/kelvane-sim/kelvane-sim ride --out build/demo

# The Linux tests, quickly: neither the Windows build's tests nor the sanitize tree. The
# browser tests skip, and say so, unless `scripts/setup browser` has installed their
# packages (or `make test` has).
check: build
	@scripts/setup --check browser >/dev/null || \
	    echo "make check: Chromium, Node.js or the npm packages are missing (scripts/setup browser): the browser tests will skip"
	ctest --preset linux --label-exclude windows

# Every test: the Linux tree's, the browser tests (whose packages it installs), those of
# the Windows build under wine, then the Linux tests once more under AddressSanitizer and
# UndefinedBehaviorSanitizer. CI runs this.
test: browser-for-tests windows-for-tests
	ctest --preset linux
	$(MAKE) --no-print-directory sanitize

# The real Kelvane.asi, the stand-in ScriptHookV.dll and kelvane-sim.exe, in build/windows.
windows:
	scripts/setup windows
	cmake --preset windows
	cmake --build --preset windows

# The players' zip in build/windows; its Kelvane.ini is written by Kelvane.asi under wine.
package: windows
	scripts/setup package
	cmake --build --preset windows --target default_config
	cpack --preset windows

# Chromium, Node.js and the npm packages of the browser tests, before the Linux tree is
# configured (it looks for node then).
browser-for-tests:
	scripts/setup browser

# In CI a missing toolchain or wine fails the build; elsewhere the Windows tests skip.
windows-for-tests: browser-for-tests build
	@if [ -n "$$CI" ] || scripts/setup windows package; then \
	    $(MAKE) --no-print-directory package; \
	else \
	    echo "make test: mingw-w64 or wine is missing (scripts/setup windows package): the Windows tests will skip"; \
	fi

# The Linux tests (not the Windows ones, nor the walls, which read only text) built with
# clang-14, ASan and UBSan, at -O0.
sanitize:
	scripts/setup linux sanitize
	cmake --preset sanitize
	cmake --build --preset sanitize
	ctest --preset sanitize

# Fuzzes each target in FUZZ_TARGETS for FUZZ_SECONDS (default 600) in turn: the INI file
# and its lines, scenario files and the play server's requests. The fuzz preset is the
# sanitize one at -O1, for speed. A target's corpus grows in build/fuzz/fuzz/TARGET/corpus
# from its seeds in tests/fuzz/seeds/TARGET; findings land in build/fuzz/fuzz/TARGET/ as
# crash-* files (replay one: build/fuzz/tests/fuzz/TARGET FILE).
FUZZ_SECONDS ?= 600
FUZZ_TARGETS = config_fuzzer ini_line_fuzzer scenario_fuzzer play_fuzzer
fuzz:
	scripts/setup linux sanitize
	cmake --preset fuzz
	cmake --build --preset fuzz --target $(FUZZ_TARGETS)
	@set -e; for target in $(FUZZ_TARGETS); do \
	    mkdir -p build/fuzz/fuzz/$$target/corpus; \
	    echo "make fuzz: $$target for $(FUZZ_SECONDS) s"; \
	    build/fuzz/tests/fuzz/$$target -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	        -artifact_prefix=$(CURDIR)/build/fuzz/fuzz/$$target/ \
	        $(CURDIR)/build/fuzz/fuzz/$$target/corpus $(CURDIR)/tests/fuzz/seeds/$$target; \
	done

clean:
	rm -rf build
