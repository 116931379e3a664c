# SPDX-FileCopyrightText: 2026 The capability_header authors
# SPDX-License-Identifier: MIT
#
# capability_names.h for a library built by a Makefile of its own, with GNU make 4.3 or newer.
# Include this file from the folder where the copy is, and make what includes the header depend
# on it:
#   include capability_header/capability_names.mk
#   mylib.o: capability_names.h
# The header is made in the folder make runs in: copied from an installed copy when
# CAPABILITY_NAMES_CFLAGS, pkg-config's flags for it, is set; or made by the packaged tool that
# CAPABILITY_HEADER_EXECUTABLE names; or by capability_header_gen, which the build machine's
# compiler (CXX_FOR_BUILD, else c++, g++ or clang++) builds with the build machine's flags, also
# when CC is a cross compiler. capability_names.sh does the work, safely when several makes reach
# the header at once. Every make asks it, silently: it compares a record of what made the header
# with what would make it now, by their checksums, and makes the header again only when they
# differ, whatever the files' dates. This file leaves the default goal to the including Makefile,
# and $(capability_header_outputs) names what clean removes. Autotools' rules include it too,
# with the tool built once for the package and the sources of each Makefile checked.

capability_header_dir := $(patsubst %/,%,$(dir $(lastword $(MAKEFILE_LIST))))
# Make splits a path at its spaces, so this file finds its folder only when that has none.
ifeq ($(wildcard $(capability_header_dir)/capability_names.sh),)
$(error capability_names.mk cannot find its own folder, read as "$(capability_header_dir)": make cannot take a path with a space, so include the copy by a path that has none)
endif
capability_header_goal := $(.DEFAULT_GOAL)
# Where capability_header_gen is built, and the sources, in the folder given, whose folders must
# hold no other capability_names.h: here, the headers in the folders below.
capability_header_tools ?= .
capability_header_base ?= .
capability_header_sources ?= $(wildcard */capability_names.h */*/capability_names.h)
# What clean removes: what the rules made, and what a make that was killed left. A header that
# they did not make, with no record beside it, stays, for the rules refuse it where it is a source.
capability_header_outputs = $(if $(wildcard capability_names.stamp),capability_names.h) capability_names.stamp \
  capability_names.h.*.tmp $(addprefix $(capability_header_tools)/,capability_header_gen capability_header_gen.stamp capability_header_gen.*.tmp*)

# Each value is handed to the script as one word, quoted for the shell, whatever quotes it holds.
capability_header_quote = '$(subst ','\'',$(1))'
capability_header_arguments = $(if $(CAPABILITY_HEADER_TIMEOUT),-t $(call capability_header_quote,$(CAPABILITY_HEADER_TIMEOUT))) \
  -T $(call capability_header_quote,$(capability_header_tools)) -b $(call capability_header_quote,$(capability_header_base)) make \
  $(foreach v,CAPABILITY_NAMES_CFLAGS CAPABILITY_HEADER_EXECUTABLE CXX_FOR_BUILD CPPFLAGS_FOR_BUILD CXXFLAGS_FOR_BUILD LDFLAGS_FOR_BUILD,$(call capability_header_quote,$(v)=$($(v))))

capability_names.h: capability_header_always
	@$(SHELL) $(capability_header_dir)/capability_names.sh $(capability_header_arguments) -- $(capability_header_sources)
capability_header_always:
.PHONY: capability_header_always

.DEFAULT_GOAL := $(capability_header_goal)
