// The example the node and browser tests type: unit price 150, row 1 100 and 15, then row 2 100
// and 20, with the desktop programs' digits. No imports, so that node runs it without packages.
export const ROW1 = ["150", "100", "0", "15", "0", "6.67", "0", "1000.50", "0", "1000.5"];
export const BOTH_ROWS = ["150", "100", "100", "15", "20", "6.67", "5.00", "1000.50", "750.00", "250.5"];
// The same where the browser's language writes a decimal comma.
export const BOTH_ROWS_COMMA = ["150", "100", "100", "15", "20", "6,67", "5,00", "1000,50", "750,00", "250,5"];
