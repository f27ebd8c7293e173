#pragma once

#include <QString>

// The designed names of the subsystems' windows, under which each subsystem registers its windows and
// the shell, which sits below the subsystems and opens them from its menu and its openers, asks for
// them. The shell's own windows keep their names beside their classes.

// locomotives
inline const QString kLokomotivenDetails = QStringLiteral("frmLokomotiven_Details");
inline const QString kLokomotivenUebersicht = QStringLiteral("frmLokomotiven_Uebersicht");
inline const QString kBestellungen = QStringLiteral("frmBestellungen");

// wagons
inline const QString kWagenDetails = QStringLiteral("frmWagen_Details");
inline const QString kWagenUebersicht = QStringLiteral("frmWagen_Uebersicht");
inline const QString kWaggonsG10 = QStringLiteral("frmWaggons_G10");
inline const QString kWaggonsInsider = QStringLiteral("Waggons_Insider");
inline const QString kWaggonsMagazin = QStringLiteral("Waggons_mMagazin");
inline const QString kSonderwagen = QStringLiteral("Sonderwagen");
inline const QString kWaggonsWuensche = QStringLiteral("Waggons_Wünsche");

// decoders
inline const QString kDecoderUebersicht = QStringLiteral("frmDecoder_Uebersicht");
inline const QString kDecoderDetails = QStringLiteral("frmDecoder_Details");
inline const QString kLokomotivenDecoder = QStringLiteral("frmLokomotiven_Decoder");

// command stations
inline const QString kAdressen = QStringLiteral("frmAdressen");
inline const QString kMasterControl = QStringLiteral("frmMasterControl");
inline const QString kZentraleIB = QStringLiteral("frmZentrale_IB");
inline const QString kZentraleMM = QStringLiteral("frmZentrale_MM");
inline const QString kStatusIB = QStringLiteral("frmStatus_IB");

// inventories
inline const QString kReparaturen = QStringLiteral("frmReparaturen");
inline const QString kErsatzteile = QStringLiteral("frmErsatzteile");
inline const QString kZubehoer = QStringLiteral("frmZubehoer");
inline const QString kVorbildDetails = QStringLiteral("frmVorbild_Details");
inline const QString kVorbildUebersicht = QStringLiteral("frmVorbild_Uebersicht");
inline const QString kZugzusammenstellungen = QStringLiteral("frmZugzusammenstellungen");

// administration
inline const QString kKonfiguration = QStringLiteral("frmKonfiguration");
inline const QString kReorganisation = QStringLiteral("frmReorganisation");
inline const QString kDaBaGen = QStringLiteral("frmDaBaGen");
inline const QString kStatistik = QStringLiteral("frmStatistik");
