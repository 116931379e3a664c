// SPDX-FileCopyrightText: 2026 The capability_header authors
// SPDX-License-Identifier: MIT
//
// The capability table: the Linux capabilities by number, named as the kernel's CAP_* constants in
// lower case (uapi/linux/capability.h), closed by a sentinel row; and the compile-time checks that
// keep a malformed row from ever being shipped. A new kernel capability is one more row above the
// sentinel. The table is defined here, in the header, so that the tool is one translation unit:
// every source file costs each clean build of our users one more compiler run.
#pragma once

#include <cstddef>
#include <cstdint>

struct cap_row {
    const char *name;  // "cap_" and lower-case letters, digits, underscores; nullptr ends the table
    std::int32_t number;  // the kernel's capability number; -1 in the sentinel row
};

// The rows are aligned by hand, a name and a number each.
// clang-format off
inline constexpr cap_row cap_table[] = {
    {"cap_chown",               0},
    {"cap_dac_override",        1},
    {"cap_dac_read_search",     2},
    {"cap_fowner",              3},
    {"cap_fsetid",              4},
    {"cap_kill",                5},
    {"cap_setgid",              6},
    {"cap_setuid",              7},
    {"cap_setpcap",             8},
    {"cap_linux_immutable",     9},
    {"cap_net_bind_service",   10},
    {"cap_net_broadcast",      11},
    {"cap_net_admin",          12},
    {"cap_net_raw",            13},
    {"cap_ipc_lock",           14},
    {"cap_ipc_owner",          15},
    {"cap_sys_module",         16},
    {"cap_sys_rawio",          17},
    {"cap_sys_chroot",         18},
    {"cap_sys_ptrace",         19},
    {"cap_sys_pacct",          20},
    {"cap_sys_admin",          21},
    {"cap_sys_boot",           22},
    {"cap_sys_nice",           23},
    {"cap_sys_resource",       24},
    {"cap_sys_time",           25},
    {"cap_sys_tty_config",     26},
    {"cap_mknod",              27},
    {"cap_lease",              28},
    {"cap_audit_write",        29},
    {"cap_audit_control",      30},
    {"cap_setfcap",            31},
    {"cap_mac_override",       32},
    {"cap_mac_admin",          33},
    {"cap_syslog",             34},
    {"cap_wake_alarm",         35},
    {"cap_block_suspend",      36},
    {"cap_audit_read",         37},
    {"cap_perfmon",            38},
    {"cap_bpf",                39},
    {"cap_checkpoint_restore", 40},
    {nullptr,                  -1},
};
// clang-format on

// The largest number whose 2 * number + 1 slots still have a byte size that fits in int32_t: the
// index refuses larger ones, whatever table it is given.
constexpr std::int32_t cap_number_max = (INT32_MAX / std::int32_t{sizeof(const char *)} - 1) / 2;

constexpr bool cap_number_in_range(std::int32_t number) {
    return number >= 0 && number <= cap_number_max;
}

// Capabilities are bits of 64-bit sets, so a shipped row's number is 0 to 63.
constexpr std::int32_t cap_set_bits = 64;

// The length of a name, without its NUL.
constexpr std::size_t cap_name_length(const char *name) {
    std::size_t length = 0;
    while (name[length] != '\0')
        ++length;
    return length;
}

constexpr bool cap_names_equal(const char *a, const char *b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// What can be wrong with a table to be shipped; the index itself takes any table.
enum class cap_table_fault : std::uint8_t {
    none,
    no_sentinel,  // the last row is not {nullptr, -1}
    bad_row,      // a name not "cap_" and [a-z0-9_], or a number not a bit of a 64-bit set
    repeat,       // two rows with one number (the later would hide the earlier) or one name
};

// The first fault of a table, found in one pass, for the compiler checks it in every build of
// the tool: each name is read once, for its characters and a hash, and goes in a table of names
// by hash, where only names with the same hash are compared; the numbers are bits of one set.
template <std::size_t N>
constexpr cap_table_fault cap_table_check(const cap_row (&rows)[N]) {
    if (rows[N - 1].name != nullptr || rows[N - 1].number != -1)
        return cap_table_fault::no_sentinel;
    constexpr std::size_t hash_factor = 31;  // a small odd prime, as string hashes use
    std::uint64_t numbers = 0;
    const char *names[2 * N] = {};
    for (std::size_t i = 0; i + 1 < N; ++i) {
        const char *name = rows[i].name;
        const std::int32_t number = rows[i].number;
        if (name == nullptr || number < 0 || number >= cap_set_bits || name[0] != 'c' ||
            name[1] != 'a' || name[2] != 'p' || name[3] != '_' || name[4] == '\0')
            return cap_table_fault::bad_row;
        std::size_t hash = 0;
        for (const char *p = name + 4; *p != '\0'; ++p) {
            const char c = *p;
            const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
            if (!ok)
                return cap_table_fault::bad_row;
            hash = (hash * hash_factor) + static_cast<unsigned char>(c);
        }
        const std::uint64_t bit = std::uint64_t{1} << number;
        if ((numbers & bit) != 0)
            return cap_table_fault::repeat;
        numbers |= bit;
        std::size_t slot = hash % (2 * N);
        for (; names[slot] != nullptr; slot = (slot + 1) % (2 * N))
            if (cap_names_equal(names[slot], name))
                return cap_table_fault::repeat;
        names[slot] = name;
    }
    return cap_table_fault::none;
}

constexpr cap_table_fault cap_table_fault_found = cap_table_check(cap_table);
static_assert(cap_table_fault_found != cap_table_fault::no_sentinel,
              "the table must end with {nullptr, -1}");
static_assert(cap_table_fault_found != cap_table_fault::bad_row,
              "every capability row needs a \"cap_\" name of [a-z0-9_] and a number from 0 to 63");
static_assert(cap_table_fault_found != cap_table_fault::repeat,
              "two capability rows share a number or a name");
