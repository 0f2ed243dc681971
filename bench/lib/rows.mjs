// Each figure script hands its measurements to the table as JSON lines: to the file named by
// QUILLO_BENCH_ROWS when scripts/bench collects them, else to standard output.
import { appendFileSync } from "node:fs";

/**
 * @param {object} row
 * @param {string} row.figure   what is measured
 * @param {string} row.unit
 * @param {number[]} row.values the runs
 * @param {{label: string, values: number[]} | null} row.reference measured in the same run
 * @param {{ratioMax?: number, below?: number, atMost?: number}} row.target
 */
export function emitRow(row) {
  const line = JSON.stringify(row) + "\n";
  if (process.env.QUILLO_BENCH_ROWS) appendFileSync(process.env.QUILLO_BENCH_ROWS, line);
  else process.stdout.write(line);
}
