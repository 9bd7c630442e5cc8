#pragma once
// The closing table of a batch: one line per file.

#include <string>
#include <vector>

#include "report_json.h"

namespace tarn::render {

std::string format_batch_table(const std::vector<FileReport>& files);

}  // namespace tarn::render
