#pragma once
// Marks of the slaughter register for the carcass badge of a printed label.
#include "labels/JobContext.h"

namespace labels {

// The badge's rows are those of the slaughter day and company whose badge agrees with
// etiqueta.cracha in its first four characters (both sides of a carcass). A second copy marks
// the already printed rows as reprinted by the database user, or marks them printed when none
// was; any other label marks them printed. Errors end the job.
void MarcarRegistroAbate(JobContext& job, const TEtiqueta& etiqueta);

}  // namespace labels
