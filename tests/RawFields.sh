#!/bin/sh
# scripts/raw-fields finds no panel field read or written at its offset above model/, and finds
# each way one is: every line of the table below, put in a scratch checkout, is listed or passed
# over as its first word says (a check that lists nothing would pass the first run without
# looking).
#   tests/RawFields.sh SOURCE_DIR
set -eu
source_dir=$1
"$source_dir/scripts/raw-fields" --check "$source_dir"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/app" "$scratch/comms" "$scratch/editors" "$scratch/model"
# listed|passed  room  line
cat > "$scratch/cases" <<'CASES'
listed comms   panel->Edit().setTime(NodeField::Modified, stamp);
listed comms   const auto stamped = [configStamp](RecordBuffer& b) { b.setTime(NodeField::Modified, configStamp); };
listed editors f.ClassBFirst = r.getInt32(NodeField::ClassBFirst);
listed editors r.setString(NodeField::Level3Code, NodeField::CodeCapacity, code);
listed comms   t.Num(node.Bytes().getUInt16(NodeField::EventMaskAt(group, peer)), 4);
listed app     first = panel->Bytes().getInt32(NodeField::ClassBFirst);
listed comms   r.setInt16(NodeField::OtherTones + 2 * (i - 1), tone);
listed comms   masks[NodeField::EventMasks + (group * 64 + slot) * 2] = value;
listed comms   const std::size_t times = NodeField::OldDayNightTimes + day * 8;
listed comms   for (std::size_t at : {NodeField::Level2Code, NodeField::Level3Code}) {
passed comms   NodeSetters::SetModified(panel->Edit(), stamp);
passed comms   const RepeaterTexts texts{name.substr(0, NodeField::NameCapacity), text};
passed comms   if (!NodeField::DefaultVolume.Range.Holds(volume)) {
passed comms   s.CalibrationHour = at.NextOr(2, HeldOr(NodeField::CalibrationHour, stored.Panel));
passed editors NodeSetters::SetTimeOfDay(r, NodeField::DayTimeNumber(day, P::StartHour), 8);
passed editors r.setInt16(SubDevField::Zone, zone);
passed model   record.setTime(NodeField::Modified, nowDayCount());
passed comms   // b.setTime(NodeField::Modified, stamp) would write beside the accessor
CASES
. "$source_dir/tests/check-cases.sh"
check_cases "$source_dir/scripts/raw-fields" "$scratch" "panel fields at their offsets"
