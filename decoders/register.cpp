/*
 * Registers a factory for each of the three decoder windows under its window name. A window is
 * built only when the registry calls its factory with a parent.
 */
#include "decoders/register.h"

#include "app/registry.h"
#include "decoders/decoder_details.h"
#include "decoders/decoder_uebersicht.h"
#include "decoders/lokomotiven_decoder.h"

void registerDecoderWindows(WindowRegistry &registry)
{
    registry.add(kDecoderUebersicht, [](QWidget *parent) -> QWidget * { return new DecoderUebersicht(parent); });
    registry.add(kDecoderDetails, [](QWidget *parent) -> QWidget * { return new DecoderDetails(parent); });
    registry.add(kLokomotivenDecoder, [](QWidget *parent) -> QWidget * { return new LokomotivenDecoder(parent); });
}
