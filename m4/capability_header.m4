# SPDX-FileCopyrightText: 2026 The capability_header authors
# SPDX-License-Identifier: MIT
#
# capability_header.m4: configure's part of making capability_names.h with autotools; the rules
# are in capability_names.am, which takes them from capability_names.mk.
#
# CAPABILITY_HEADER_PROG_CXX_FOR_BUILD
# ------------------------------------
# Finds the C++ compiler for the build machine that builds capability_header_gen, a program run
# during the build: CXX_FOR_BUILD when it is set; else, when not cross-compiling, CXX when it is
# set; else c++, g++ or clang++. It never looks for a C++ compiler for the host machine, so the
# package's own configure, and libtool, stay C only. Configure stops, naming CXX_FOR_BUILD, unless
# the compiler builds a C++17 program that runs here. CXX_FOR_BUILD, CPPFLAGS_FOR_BUILD,
# CXXFLAGS_FOR_BUILD and LDFLAGS_FOR_BUILD are substituted. A packaged tool named by
# CAPABILITY_HEADER_EXECUTABLE needs no compiler; configure checks it by running it. The search
# and the checks are capability_names.sh's, which every build system shares.
#
# It may be the fallback of PKG_CHECK_MODULES([CAPABILITY_NAMES], [capability_names >= 1.3]):
# where pkg-config finds an installed copy, CAPABILITY_NAMES_CFLAGS names its header, which the
# rules copy, and no compiler is looked for.
AC_DEFUN([CAPABILITY_HEADER_PROG_CXX_FOR_BUILD], [
AC_REQUIRE([_CAPABILITY_HEADER_RULES])
AS_IF([test -n "$CAPABILITY_HEADER_EXECUTABLE"],
      [_CAPABILITY_HEADER_RUN([packaged CAPABILITY_HEADER_EXECUTABLE "$CAPABILITY_HEADER_EXECUTABLE"],
                              [whether $CAPABILITY_HEADER_EXECUTABLE makes capability_names.h], [yes], [> /dev/null])],
      [_CAPABILITY_HEADER_FIND_CXX_FOR_BUILD])
])

# The variables and the substitutions that the rules need, whether configure looks for a compiler
# or pkg-config found an installed copy: required, so that they are set outside the fallback.
AC_DEFUN([_CAPABILITY_HEADER_RULES], [
AC_ARG_VAR([CXX_FOR_BUILD], [C++ compiler for programs run during the build])
AC_ARG_VAR([CPPFLAGS_FOR_BUILD], [preprocessor flags for CXX_FOR_BUILD])
AC_ARG_VAR([CXXFLAGS_FOR_BUILD], [C++ compiler flags for CXX_FOR_BUILD])
AC_ARG_VAR([LDFLAGS_FOR_BUILD], [linker flags for CXX_FOR_BUILD])
AC_ARG_VAR([CAPABILITY_HEADER_EXECUTABLE],
           [absolute path of a capability_header built for the build machine, to use instead of building one])
AS_CASE([_CAPABILITY_HEADER_DIR],
        [/*], [capability_header_script=_CAPABILITY_HEADER_DIR/capability_names.sh],
        [capability_header_script=$srcdir/_CAPABILITY_HEADER_DIR/capability_names.sh])
AS_IF([test ! -f "$capability_header_script"],
      [AC_MSG_ERROR([capability_header: $capability_header_script is missing; copy the whole of capability_header with tools/vendor.sh])])
# GNU make's words, which automake does not read: the rules that capability_names.mk holds, and
# every object of a Makefile, which depends on the header.
AC_SUBST([CAPABILITY_HEADER_RULES], ['include $(capability_header_mk)'])
AM_SUBST_NOTMAKE([CAPABILITY_HEADER_RULES])
AC_SUBST([CAPABILITY_HEADER_OBJECT_LIST], ['$(foreach v,$(filter %_OBJECTS,$(.VARIABLES)),$($(v)))'])
])

# _CAPABILITY_HEADER_RUN(ARGUMENTS, CHECKING, RESULT, [OUTPUT])
# Says it is checking CHECKING, runs capability_names.sh with ARGUMENTS, its output (unless OUTPUT
# redirects it) and what it says in $capability_header_out, and says RESULT; or stops configure
# with what the script said. Nothing goes through a file, which a full disk would leave empty.
AC_DEFUN([_CAPABILITY_HEADER_RUN], [
AC_MSG_CHECKING([$2])
AS_IF([capability_header_out=`$SHELL "$capability_header_script" -o conftest.capability/capability_names.h $1 2>&1 $4`],
      [AC_MSG_RESULT([$3])],
      [AC_MSG_RESULT([no])
       AS_ECHO(["$capability_header_out"]) >&AS_MESSAGE_LOG_FD
       rm -rf conftest.capability
       AC_MSG_ERROR([$capability_header_out])])
rm -rf conftest.capability
])

# The copy's folder, from this file's path as autoconf reads it: relative to the package's top
# source folder, or absolute.
m4_define([_CAPABILITY_HEADER_DIR], m4_bpatsubst(__file__, [/?m4/capability_header\.m4$]))

# The C++ compiler for the build machine, found and checked by capability_names.sh.
AC_DEFUN([_CAPABILITY_HEADER_FIND_CXX_FOR_BUILD], [
AS_IF([test -z "$CXX_FOR_BUILD" && test "$cross_compiling" != yes], [CXX_FOR_BUILD=$CXX])
_CAPABILITY_HEADER_RUN([probe "CXX_FOR_BUILD=$CXX_FOR_BUILD" "CPPFLAGS_FOR_BUILD=$CPPFLAGS_FOR_BUILD" "CXXFLAGS_FOR_BUILD=$CXXFLAGS_FOR_BUILD" "LDFLAGS_FOR_BUILD=$LDFLAGS_FOR_BUILD"],
                       [for the C++17 compiler for the build machine that builds capability_header_gen],
                       [$capability_header_out])
CXX_FOR_BUILD=$capability_header_out
])
