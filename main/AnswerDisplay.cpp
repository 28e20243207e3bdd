/*
 * Routes each device answer to the page widgets that show it. show() unpacks the answer's variant.
 * Flag answers pick a check box by their response kind, and every other value type goes to its own
 * showValues overload. Values with a history member are also written to the history page at the
 * answer's column. Most overloads hand the values to one page's own showValues; a few spread
 * fields across pages or call the AnswerLinks callbacks for effects beyond the pages. The page
 * pointers come from MainPages at construction and are used without checks, so the pages must
 * outlive this object.
 */
#include "main/AnswerDisplay.h"

#include "main/AdminPage.h"
#include "main/CreateMapPage.h"
#include "main/HistoryPage.h"
#include "main/ParametersPage.h"
#include "main/StaticPage.h"
#include "main/AdminPage.h"
#include "main/CreateMapPage.h"
#include "main/HistoryPage.h"
#include "main/ParametersPage.h"
#include "main/StaticPage.h"
#include "ui_AdminPage.h"
#include "ui_CreateMapPage.h"
#include "ui_HistoryPage.h"
#include "ui_ParametersPage.h"
#include "ui_StaticPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QLabel>

#include <type_traits>
#include <variant>

AnswerDisplay::AnswerDisplay(const MainPages &pages, AnswerLinks links)
    : m_static(&pages.statics),
      m_admin(&pages.admin),
      m_parameters(&pages.parameters),
      m_history(&pages.history),
      m_createMapPage(&pages.createMap),
      m_links(std::move(links))
{}

void AnswerDisplay::show(const DeviceAnswer &answer)
{
    // The held alternative is chosen at compile time, so every alternative other than monostate
    // and FlagValues needs a matching showValues overload or the build fails.
    std::visit(
        [&](const auto &v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                // Acknowledgements and the like carry nothing to show.
            } else if constexpr (std::is_same_v<T, FlagValues>) {
                // A FlagValues alone does not say which setting it reports, so the answer's kind
                // chooses the check box.
                showFlag(answer.kind, v, answer.historyColumn);
            } else {
                showValues(v);
                // Value types without a history member skip the history page; this is decided per
                // type at compile time.
                if constexpr (requires { v.history; })
                    m_history->write(v.history, answer.historyColumn);
            }
        },
        answer.values);
}

void AnswerDisplay::showFlag(ResponseKind kind, const FlagValues &v, int column)
{
    QCheckBox *box = nullptr;
    // Kinds not listed return before box is used, leaving every check box and the history page
    // untouched.
    switch (kind) {
    case ResponseKind::CarrierSense:
        box = m_admin->ui->CheckBox_CS_en;
        break;
    case ResponseKind::TxPower:
        box = m_admin->ui->CheckBox_HF_HiPwr;
        break;
    case ResponseKind::Dsc:
        box = m_admin->ui->CheckBox_DSC_Alert;
        break;
    case ResponseKind::Bluetooth:
        box = m_admin->ui->CheckBox_BTM_en;
        break;
    case ResponseKind::Msg27:
        box = m_admin->ui->CheckBox_Msg27;
        break;
    case ResponseKind::SatSetup:
        box = m_parameters->ui->CheckBox_Sat_Enable;
        // A satellite setup answer also shows GroupBox_Sat_Hali, whatever its visibility was
        // before.
        m_parameters->ui->GroupBox_Sat_Hali->show();
        break;
    default:
        return;
    }
    box->setChecked(v.on);
    m_history->write(v.history, column);
}

void AnswerDisplay::show(const UnsolicitedAnswer &answer)
{
    // Only the frequency part is shown, and only when present; unlike a frequency answer, this
    // path does not call the frequencyShown link.
    if (answer.frequency)
        m_admin->showChannels(answer.frequency->channel1, answer.frequency->channel2);
}

// The answers whose fields lie on one page go to that page; these span pages
// or the window.

void AnswerDisplay::showValues(const IdentityValues &v)
{
    // The unit id, group id and MMSI each have a field on both the Administrator and the Static
    // data page, so both copies are set together; the MMSI status goes to the Administrator page
    // alone.
    m_admin->ui->Edit_Serial1->setText(v.unitId);
    m_static->ui->Edit_ID_Unit->setText(v.unitId);
    m_admin->ui->Label_MMSI->setText(v.mmsiStatus);
    m_admin->ui->Edit_IMO->setText(v.groupId);
    m_static->ui->Edit_ID_Group->setText(v.groupId);
    m_admin->ui->Edit_Serial2->setText(v.mmsi);
    m_static->ui->Edit_ID_MMSI->setText(v.mmsi);
}

void AnswerDisplay::showValues(const StaticDataValues &v)
{
    m_static->showValues(v);
}

void AnswerDisplay::showValues(const VoyageDataValues &v)
{
    m_static->showValues(v);
}

void AnswerDisplay::showValues(const DeviceTypeValues &v)
{
    m_admin->showValues(v);
}

void AnswerDisplay::showValues(const AdminValues &)
{
    // Only its history cells.
}

void AnswerDisplay::showValues(const TamperValues &v)
{
    m_admin->showValues(v);
}

void AnswerDisplay::showValues(const SecureValues &v)
{
    m_admin->showValues(v);
}

void AnswerDisplay::showValues(const GpsTamperValues &v)
{
    m_admin->showValues(v);
}

void AnswerDisplay::showValues(const ProxValues &v)
{
    m_parameters->showValues(v);
}

void AnswerDisplay::showValues(const GeofenceValues &v)
{
    m_parameters->showValues(v);
}

void AnswerDisplay::showValues(const RepRateValues &v)
{
    m_parameters->showValues(v);
    // The reporting interval also selects a row of the Static data page's list, taking
    // intervalPosition as that row's index.
    m_static->ui->ComboBox_RR_PA->setCurrentIndex(v.intervalPosition);
}

void AnswerDisplay::showValues(const FrequencyValues &v)
{
    m_admin->showValues(v);
    // The link is called after the page has shown the channels, so whatever it couples sees the
    // new choice.
    m_links.frequencyShown();
}

void AnswerDisplay::showValues(const MarPinValues &v)
{
    m_admin->showValues(v);
}

void AnswerDisplay::showValues(const SatExpandValues &v)
{
    m_parameters->showValues(v);
}

void AnswerDisplay::showValues(const SatNumberValues &v)
{
    m_parameters->showValues(v);
}

void AnswerDisplay::showValues(const BatteryValues &v)
{
    m_static->showValues(v);
}

void AnswerDisplay::showValues(const MapChecksumValues &v)
{
    m_createMapPage->showValues(v);
}

void AnswerDisplay::showValues(const TrackPageValues &v)
{
    m_createMapPage->showValues(v);
}

void AnswerDisplay::showValues(const DeviceIdentityValues &v)
{
    // The device identity has no field on any page; its message text goes out only through the
    // deviceInformation link.
    m_links.deviceInformation(v.messageText);
}

void AnswerDisplay::showValues(const MapReferenceValues &v)
{
    m_createMapPage->showValues(v);
    // The page shows the reference first, then the identified name is passed on through the link.
    m_links.mapIdentified(v.identifiedName);
}
