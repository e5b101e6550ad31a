// Record lines: the parsed grid row, the compact rows, the table record and
// the record table.
#pragma once

#include "gridrow.hpp"
#include "gridrows.hpp"
#include "recordtable.hpp"
