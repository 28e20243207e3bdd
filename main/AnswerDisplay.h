#pragma once

#include "device/UnsolicitedAnswer.h"
#include "session/DeviceSession.h"

#include <QString>

#include <functional>

#include "main/MainPages.h"

// What an answer changes beyond the pages.
struct AnswerLinks
{
    std::function<void()> frequencyShown;                   // the channels came: AIS-SART coupling
    std::function<void(const QString &)> deviceInformation; // the device's identity, as a message
    std::function<void(const QString &)> mapIdentified;     // the name of the map the device holds
};

// Shows what the device reports: each answer's values on the page that
// holds their fields, its history cells on the history page.
class AnswerDisplay
{
public:
    AnswerDisplay(const MainPages &pages, AnswerLinks links);

    void show(const DeviceAnswer &answer);
    void show(const UnsolicitedAnswer &answer);

private:
    void showFlag(ResponseKind kind, const FlagValues &v, int column);
    void showValues(const IdentityValues &v);
    void showValues(const StaticDataValues &v);
    void showValues(const VoyageDataValues &v);
    void showValues(const DeviceTypeValues &v);
    void showValues(const AdminValues &v);
    void showValues(const TamperValues &v);
    void showValues(const SecureValues &v);
    void showValues(const GpsTamperValues &v);
    void showValues(const ProxValues &v);
    void showValues(const GeofenceValues &v);
    void showValues(const RepRateValues &v);
    void showValues(const FrequencyValues &v);
    void showValues(const MarPinValues &v);
    void showValues(const SatExpandValues &v);
    void showValues(const SatNumberValues &v);
    void showValues(const BatteryValues &v);
    void showValues(const MapChecksumValues &v);
    void showValues(const TrackPageValues &v);
    void showValues(const DeviceIdentityValues &v);
    void showValues(const MapReferenceValues &v);

    StaticPage *m_static;
    AdminPage *m_admin;
    ParametersPage *m_parameters;
    HistoryPage *m_history;
    CreateMapPage *m_createMapPage;
    AnswerLinks m_links;
};
