#include "decoders/register.h"

#include "app/registry.h"

// Overview and picker

// Master data
#include "decoders/decoder_details.h"

// CV table of one decoder

void registerDecoderWindows(WindowRegistry &registry)
{
    // One line per window of this library, in the order of the includes above.

    // overview and picker

    // master data
    registry.add(kDecoderDetails, [](QWidget *parent) { return new DecoderDetails(parent); });

    // CV table of one decoder

    (void)registry;
}
