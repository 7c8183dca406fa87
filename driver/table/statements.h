// SPDX-License-Identifier: MIT
// The table's statements, numbered as part of VAPTAB: run-time error reports
// show them after "VAPTAB".
//   15 banner and header      24 density RHOV         28 closing new page
//   20 row temperature TEMP   25 row written          29 channel closed
//   21 CALL SATPRS            26 group of five           (by the table's
//   22 CALL STVRG1            27 page of 45               caller)
//   23 CALL STVL68
// The CSV's header is written at 15 and each of its rows at 25, as the
// table's are.
#pragma once

#include "reports/position.h"

namespace vaptab {

// Records statement `statement` of VAPTAB as the position a report shows.
inline void at_table_statement(int statement) noexcept { record_position("VAPTAB", statement); }

}  // namespace vaptab
