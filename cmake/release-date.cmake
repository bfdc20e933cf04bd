# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT

# Sets NUMAREL_RELEASE_DATE (2026-12-12) from the date of the newest entry of
# packaging/changelog, where Debian's format has it: " -- NAME <MAIL>  Sat, 12
# Dec 2026 12:00:00 +0000".
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT trailer MATCHES
   ", ([0-9]?[0-9]) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "packaging/changelog: no date in \"${trailer}\"")
endif()
set(day ${CMAKE_MATCH_1})
set(month_name ${CMAKE_MATCH_2})
set(year ${CMAKE_MATCH_3})
set(months
    Jan
    Feb
    Mar
    Apr
    May
    Jun
    Jul
    Aug
    Sep
    Oct
    Nov
    Dec)
list(FIND months ${month_name} month)
# Two digits each: 100 + n, without its first digit.
math(EXPR month "101 + ${month}")
math(EXPR day "100 + ${day}")
string(SUBSTRING ${month} 1 2 month)
string(SUBSTRING ${day} 1 2 day)
set(NUMAREL_RELEASE_DATE ${year}-${month}-${day})
