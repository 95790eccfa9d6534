#!/bin/sh
# scripts/type-literals finds no fact typed by hand in the program, and finds each way one is
# typed: every line of the table below, put in a scratch checkout, is listed or passed over as
# its first word says (a check that lists nothing would pass the first run without looking).
#   tests/TypeLiterals.sh SOURCE_DIR
set -eu
source_dir=$1
"$source_dir/scripts/type-literals" --check "$source_dir"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/app" "$scratch/comms" "$scratch/editors" "$scratch/model" "$scratch/reports"
# listed|passed  room  line
cat > "$scratch/cases" <<'CASES'
listed app     if (type == 114)
listed editors if (m_deviceCode == 191)
listed editors if (deviceCode != 6)
listed model   return tmpl.DeviceCode >= 252;
listed editors if (253 == panelDeviceCode)
listed editors if (inList(m_deviceCode, {86, 87, 89}))
listed app     const std::string key = MakeItemKey('D', device);
listed app     .Exists = PanelItemExistsOf<'q'>,
listed app     .AddChildren = AddFolderChildren<'K', 'P'>,
listed model   return ItemKeyLetter(key) == 'B';
listed app     if (letter == 'p')
listed app     if (key.front() == 'E')
listed app     {'G', KeySource::Navigator, &ActionOperations},
listed app     addRow(KindCaption('J'), CEFolderKey, KindImage('J'));
listed model   {.Letter = 'x', .Source = S::Navigator, .Item = "area"},
listed editors items.push_back({caption, p.text, "E" + std::to_string(p.subDevice), image});
listed editors row->setData(0, KeyRole, QStringLiteral("D%1").arg(device));
listed app     out.push_back({"Modem", 60, "!q"});
listed model   const std::string key = "p" + std::to_string(record);
listed editors case 'E': {
listed model   if (panel.Protocol == '0')
listed editors return !ProtocolText.empty() && ProtocolText[0] == 'L';
listed reports if (protocol != 'L')
listed model   case 'y': return number >= 0 && GetGroup() == number;
listed editors if (key.startsWith(QLatin1Char('B')))
listed editors return key.starts_with('C');
listed app     if (row.startsWith(QStringLiteral("D")))
listed app     if (tmpl.OtherMarket != 0 || index == 54 || index == 58)
passed model   if (tmpl.DeviceCode == -1)
passed editors if (InCodeSet(CodeSet::Wireless, deviceCode))
passed app     if (letter == 'U')
passed app     if (key.front() == '!')
passed app     const std::string key = MakeItemKey(KindLetter::Device, device);
passed app     // MakeItemKey('D', 1) names the first device
passed editors std::string caption = "L" + std::to_string(loop) + " " + threeDigits(address);
passed editors row->setData(0, KeyRole, QString::fromStdString(MakeItemKey(KindLetter::Device, device)));
passed editors case 'H':
passed model   else if (text[i] != '0')
passed comms   if (protocol == 'A')
passed editors case KindLetter::SubDevice: {
passed app     if (!files || !name.startsWith(QLatin1Char('.')))
passed app     if (InTypeSet(TypeSet::NotOnWirelessPalette, index))
CASES
. "$source_dir/tests/check-cases.sh"
check_cases "$source_dir/scripts/type-literals" "$scratch" "hand-typed facts"
