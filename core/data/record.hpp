// Record lines: the parsed grid row, the compact rows, the table record and
// the record table.
#pragma once

#include "core/data/gridrow.hpp"
#include "core/data/gridrows.hpp"
#include "core/data/recordtable.hpp"
