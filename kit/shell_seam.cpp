/*
 * Keeps one ShellSeam, made on first use, for every caller.
 */
#include "kit/shell_seam.h"

ShellSeam &shellSeam()
{
    static ShellSeam seam;
    return seam;
}
