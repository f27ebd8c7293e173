#include "decoders/register.h"

#include "app/registry.h"

// Overview and picker
#include "decoders/decoder_uebersicht.h"

// Master data
#include "decoders/decoder_details.h"

// CV table of one decoder
#include "decoders/lokomotiven_decoder.h"

void registerDecoderWindows(WindowRegistry &registry)
{
    // One line per window of this library, in the order of the includes above.

    // overview and picker
    registry.add(kDecoderUebersicht, [](QWidget *parent) { return new DecoderUebersicht(parent); });

    // master data
    registry.add(kDecoderDetails, [](QWidget *parent) { return new DecoderDetails(parent); });

    // CV table of one decoder
    registry.add(kLokomotivenDecoder, [](QWidget *parent) { return new LokomotivenDecoder(parent); });

    (void)registry;
}
