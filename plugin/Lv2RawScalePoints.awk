# Rewrites the scale points of the dsp.ttl that JUCE's LV2 helper writes. The helper gives each point of a
# choice, integer or switch parameter its normalised position (0, 0.333, 0.667, 1) while the parameter's range
# is the raw one (its lv2:minimum and lv2:maximum, 0 to 3), so hosts would put each text at the wrong value.
# Every discrete parameter has a linear range: the raw value is minimum + position * (maximum - minimum),
# a whole number.
#
# Usage: awk -f Lv2RawScalePoints.awk dsp.ttl > dsp.ttl.new
/^[ \t]*lv2:minimum / { minimum = $2 + 0 }
/^[ \t]*lv2:maximum / { maximum = $2 + 0 }
/^[ \t]*rdf:value / {
    raw = minimum + ($2 + 0) * (maximum - minimum)
    rounded = raw < 0 ? int(raw - 0.5) : int(raw + 0.5)
    if (rounded - raw > 1e-3 || raw - rounded > 1e-3) {
        printf "scale point %s of a range %s..%s is not a whole raw value\n", $2, minimum, maximum > "/dev/stderr"
        failed = 1
        exit 1
    }
    sub(/rdf:value [^ \t;]+/, "rdf:value " rounded)
}
{ print }
END { exit failed }
