// Prints what tools/measure/web-lighthouse.sh measured: per report, the four category scores, the
// metrics, and every audit that did not pass, counted in the score or not.
import { readFileSync } from "node:fs";

const METRICS = [
  "first-contentful-paint",
  "largest-contentful-paint",
  "total-blocking-time",
  "cumulative-layout-shift",
  "speed-index",
  "interactive",
];

for (const file of process.argv.slice(2)) {
  const report = JSON.parse(readFileSync(file, "utf8"));
  const preset = report.configSettings.formFactor;
  const scores = Object.values(report.categories)
    .map((c) => `${c.title} ${c.score === null ? "n/a" : Math.round(c.score * 100)}`)
    .join(", ");
  console.log(`${preset}: ${scores}`);
  console.log(`  ${METRICS.map((id) => `${report.audits[id].title} ${report.audits[id].displayValue}`).join(", ")}`);
  // The weights say which audits count in a category's score.
  const weights = new Map();
  for (const category of Object.values(report.categories))
    for (const ref of category.auditRefs) weights.set(ref.id, (weights.get(ref.id) ?? 0) + ref.weight);
  for (const audit of Object.values(report.audits)) {
    if (audit.score === null || audit.score >= 1 || !["binary", "numeric", "metricSavings"].includes(audit.scoreDisplayMode)) continue;
    const counted = weights.get(audit.id) ? "counts in the score" : "not counted";
    console.log(`  not passed (${counted}): ${audit.id}: ${audit.title}${audit.displayValue ? ` (${audit.displayValue})` : ""}`);
  }
  console.log(`  report: ${file}`);
}
